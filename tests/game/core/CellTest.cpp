// A cell: its size, its picture and its one overlay.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/Cell.h"
#include "engine/action/Action.h"
#include "engine/scene/NodePool.h"
#include "engine/scene/Sprite.h"

using CellView = CoreTest;

TEST_F(CellView, StartsAsAnInvisibleEightyEightPointSquareWithoutOverlay) {
    Cell* cell = Cell::create();
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->getContentSize(), engine::Size(88, 88));
    EXPECT_EQ(cell->getOpacity(), 0);
    EXPECT_EQ(cell->getColor(), (engine::Color3B{128, 128, 128}));
    EXPECT_EQ(cell->clipImage, nullptr);
    EXPECT_EQ(cell->effectImage, nullptr);
}

// Replacing the picture changes the existing sprite in place: the pointer stays the same, so
// anchor, position and scale carry over and no second child appears.
TEST_F(CellView, PictureSitsAtTheLowerLeftCornerAndKeepsItsPlaceWhenReplaced) {
    Cell* cell = Cell::create();
    scene->addChild(cell);
    cell->addClipImageWithSize("img_blue.png", 0.5f);
    ASSERT_NE(cell->clipImage, nullptr);
    EXPECT_EQ(cell->clipImage->getParent(), cell);
    // With the anchor at (0, 0) and the anchor respected for placing, position (0, 0) puts the
    // sprite's lower left corner on the cell's. If the flag were set, the anchor would have no say
    // in the placing.
    EXPECT_FALSE(cell->clipImage->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(cell->clipImage->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(cell->clipImage->getPosition(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(cell->clipImage->getScale(), 0.5f);

    engine::Sprite* before = cell->clipImage;
    cell->setClipImage("img_gray.png");
    EXPECT_EQ(cell->clipImage, before);
    EXPECT_EQ(cell->clipImage->getFileName(), "img_gray.png");
    EXPECT_EQ(cell->clipImage->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_FLOAT_EQ(cell->clipImage->getScale(), 0.5f);
    EXPECT_EQ(cell->getChildrenCount(), 1u);
}

TEST_F(CellView, ShowsOneCentredOverlayAtATime) {
    Cell* cell = Cell::create();
    scene->addChild(cell);
    cell->addClipImageWithSize("img_gray.png", 1.0f);
    cell->addEffectImage("img_effect_barrier.png");
    ASSERT_NE(cell->effectImage, nullptr);
    // Half of the cell's 88 points. With the anchor in the middle of the overlay, this centres it
    // whatever the size of its picture.
    EXPECT_EQ(cell->effectImage->getPosition(), engine::Vec2(44, 44));
    EXPECT_EQ(cell->effectImage->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(cell->effectImage->getScale(), 1.0f);

    cell->addEffectImage("img_effect_cross.png");
    EXPECT_EQ(cell->effectImage->getFileName(), "img_effect_cross.png");
    EXPECT_EQ(cell->getChildrenCount(), 2u);  // the picture and one overlay

    // An overlay removed and another shown later: centred again, over the picture, its size
    // the new picture's, nothing left running on it.
    cell->effectImage->runAction(engine::MoveTo::create(1, engine::Vec2(0, 0)));
    cell->removeEffectImage();
    // The cell shrinks while no overlay is shown, so the next one must take its centre from the
    // size at that moment: 44 / 2 is 22, where a remembered place would still be 44.
    cell->setContentSize(engine::Size(44, 44));
    cell->addEffectImage("img_effect_barrier.png");
    ASSERT_NE(cell->effectImage, nullptr);
    EXPECT_EQ(cell->effectImage->getFileName(), "img_effect_barrier.png");
    EXPECT_EQ(cell->effectImage->getPosition(), engine::Vec2(22, 22));
    EXPECT_EQ(cell->effectImage->getNumberOfRunningActions(), 0u);
    // A sprite made straight from the file gives the size to expect. An overlay that kept the size
    // of the cross shown before would differ wherever the two pictures do.
    EXPECT_EQ(cell->effectImage->getContentSize(), engine::Sprite::create("img_effect_barrier.png")->getContentSize());
    EXPECT_EQ(cell->getChildrenCount(), 2u);
    // Among children of equal order the last is drawn on top, so the overlay has to come back at
    // the end of the list.
    EXPECT_EQ(cell->getChildren().back(), cell->effectImage) << "drawn over the picture";
}

TEST_F(CellView, RemovingTheOverlayTwiceLeavesThePictureAlone) {
    Cell* cell = Cell::create();
    scene->addChild(cell);
    cell->addClipImageWithSize("img_gray.png", 1.0f);
    cell->addEffectImage("img_effect_trans.png");
    cell->removeEffectImage();
    EXPECT_EQ(cell->effectImage, nullptr);
    EXPECT_EQ(cell->getChildrenCount(), 1u);
    // The pointer is already null here, so the second removal must do nothing; the one child that
    // remains is the picture.
    cell->removeEffectImage();
    EXPECT_EQ(cell->getChildrenCount(), 1u);
    EXPECT_NE(cell->clipImage, nullptr);
}

// ---- cells kept by a pool -------------------------------------------------------------------

TEST_F(CellView, ACellBackFromThePoolIsAsANewCellWithItsNextPictureAndNoOverlay) {
    engine::NodePool<Cell> pool(4);
    Cell* used = Cell::create(&pool);
    ASSERT_NE(used, nullptr);
    scene->addChild(used);
    // Everything a game does to a piece's cell and to a board cell.
    used->setContentSize(engine::Size(44, 44));
    // Each value set from here on differs from that of a new cell, so a reset that misses one of
    // them fails in the checks after the cell is taken out again.
    used->setPosition(138, 46);
    used->setTag(57);
    used->setOpacity(90);
    used->addClipImageWithSize("img_blue.png", 0.5f);
    used->addEffectImage("img_effect_barrier.png");
    used->runAction(engine::ScaleTo::create(1, 2));
    // The picture gets an action of its own, since stopping the cell's actions alone would leave
    // this one to change the scale of the next picture.
    used->clipImage->runAction(engine::ScaleTo::create(1, 3));
    // Takes the cells out of the given parent and into the pool. The pool keeps them alive, so the
    // raw pointer used can still be read afterwards.
    Cell::giveCellsBack(*scene, pool);
    EXPECT_EQ(used->getParent(), nullptr);
    EXPECT_EQ(pool.size(), 1u);

    Cell* again = Cell::create(&pool);
    // The same object comes back, which makes the checks below a test of the reset and not of a
    // newly built cell.
    ASSERT_EQ(again, used);
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_EQ(again->getContentSize(), engine::Size(88, 88));
    EXPECT_EQ(again->getOpacity(), 0);
    EXPECT_EQ(again->getColor(), (engine::Color3B{128, 128, 128}));
    EXPECT_EQ(again->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(again->getTag(), -1);
    EXPECT_EQ(again->getNumberOfRunningActions(), 0u);
    // Null even though the old sprite is kept for reuse, so that the next addClipImageWithSize
    // treats its picture as the first one.
    EXPECT_EQ(again->clipImage, nullptr);
    EXPECT_EQ(again->effectImage, nullptr);
    EXPECT_EQ(again->getChildrenCount(), 0u);

    scene->addChild(again);
    // Empties the log, so that the check at the end covers only what adding the picture writes.
    host->takeLog();
    again->addClipImageWithSize("img_gray.png", 1.0f);
    ASSERT_NE(again->clipImage, nullptr);
    // The kept picture, placed as a first picture is, and no "already has a picture" line.
    EXPECT_EQ(again->clipImage->getFileName(), "img_gray.png");
    EXPECT_FLOAT_EQ(again->clipImage->getScale(), 1.0f);
    EXPECT_EQ(again->clipImage->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_EQ(again->clipImage->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(again->clipImage->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(again->getChildrenCount(), 1u);
    EXPECT_TRUE(host->takeLog().empty());
}

TEST_F(CellView, WithoutAPoolOrWithAnEmptyOneACellIsNew) {
    engine::NodePool<Cell> empty(4);
    // The cast gives both entries the same type; a bare nullptr beside &empty would leave the list
    // without one. Either way create has to build a cell of its own.
    for (engine::NodePool<Cell>* pool : {static_cast<engine::NodePool<Cell>*>(nullptr), &empty}) {
        Cell* cell = Cell::create(pool);
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->getParent(), nullptr);
        EXPECT_EQ(cell->getContentSize(), engine::Size(88, 88));
        EXPECT_EQ(cell->clipImage, nullptr);
    }
}
