// A cell: its size, its picture and its one overlay.
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "core/Cell.h"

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

TEST_F(CellView, PictureSitsAtTheLowerLeftCornerAndKeepsItsPlaceWhenReplaced) {
    Cell* cell = Cell::create();
    scene->addChild(cell);
    cell->addClipImageWithSize("img_blue.png", 0.5f);
    ASSERT_NE(cell->clipImage, nullptr);
    EXPECT_EQ(cell->clipImage->getParent(), cell);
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
    EXPECT_EQ(cell->effectImage->getPosition(), engine::Vec2(44, 44));
    EXPECT_EQ(cell->effectImage->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));
    EXPECT_FLOAT_EQ(cell->effectImage->getScale(), 1.0f);

    cell->addEffectImage("img_effect_cross.png");
    EXPECT_EQ(cell->effectImage->getFileName(), "img_effect_cross.png");
    EXPECT_EQ(cell->getChildrenCount(), 2u);  // the picture and one overlay
}

TEST_F(CellView, RemovingTheOverlayTwiceLeavesThePictureAlone) {
    Cell* cell = Cell::create();
    scene->addChild(cell);
    cell->addClipImageWithSize("img_gray.png", 1.0f);
    cell->addEffectImage("img_effect_trans.png");
    cell->removeEffectImage();
    EXPECT_EQ(cell->effectImage, nullptr);
    EXPECT_EQ(cell->getChildrenCount(), 1u);
    cell->removeEffectImage();
    EXPECT_EQ(cell->getChildrenCount(), 1u);
    EXPECT_NE(cell->clipImage, nullptr);
}
