// A text is as large as the font cache measures it and draws the cache's picture of the string,
// tinted with its text colour.
#include <string>

#include "UiTestSupport.h"
#include "engine/render/FontCache.h"
#include "engine/runtime/Event.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

class TextTest : public uitest::UiFixture {};

TEST_F(TextTest, IsTheSizeTheFontCacheMeasuresAndFollowsEveryChange) {
    Text* t = Text::create("Score", "BRLNSDB.TTF", 48);
    FontCache& fonts = FontCache::getInstance();
    EXPECT_EQ(t->getContentSize(), fonts.measure("Score", "BRLNSDB.TTF", 48));
    EXPECT_GT(t->getContentSize().width, 0);

    t->setString("Score: 1200 points");
    EXPECT_EQ(t->getContentSize(), fonts.measure("Score: 1200 points", "BRLNSDB.TTF", 48));
    EXPECT_GT(t->getContentSize().width, fonts.measure("Score", "BRLNSDB.TTF", 48).width);

    t->setFontSize(96);
    EXPECT_EQ(t->getContentSize(), fonts.measure("Score: 1200 points", "BRLNSDB.TTF", 96));
    EXPECT_GT(t->getContentSize().height, fonts.measure("Score: 1200 points", "BRLNSDB.TTF", 48).height);

    t->setFontName("Thonburi");
    EXPECT_EQ(t->getFontName(), "Thonburi");
    EXPECT_EQ(t->getContentSize(), fonts.measure("Score: 1200 points", "Thonburi", 96));
}

TEST_F(TextTest, KeepsWhatItWasGiven) {
    Text* t = Text::create("Best", "Thonburi", 30);
    EXPECT_EQ(t->getString(), "Best");
    EXPECT_EQ(t->getFontName(), "Thonburi");
    EXPECT_FLOAT_EQ(t->getFontSize(), 30);
    EXPECT_EQ(t->getTextColor(), Color4B::WHITE);
}

TEST_F(TextTest, DrawsTheRasterisedStringOverItsSizeInItsColour) {
    Text* t = Text::create("Level 3", "BRLNSDB.TTF", 40);
    t->setAnchorPoint(Vec2(0, 0));
    t->setPosition(Vec2(12, 34));
    t->setTextColor(Color4B(250, 200, 10, 255));
    t->setOpacity(128);
    scene->addChild(t);
    const DrawList list = drawScene();
    ASSERT_EQ(list.quads().size(), 1u);
    const Quad& q = list.quads()[0];
    EXPECT_EQ(q.texture, FontCache::getInstance().rasterize("Level 3", "BRLNSDB.TTF", 40));
    EXPECT_EQ(q.corners[0], Vec2(12, 34));
    EXPECT_EQ(q.corners[2], Vec2(12 + t->getContentSize().width, 34 + t->getContentSize().height));
    EXPECT_EQ(q.color, Color4B(250, 200, 10, 128));
}

TEST_F(TextTest, AnEmptyStringHasNoSizeAndDrawsNothing) {
    Text* t = Text::create("", "BRLNSDB.TTF", 40);
    scene->addChild(t);
    EXPECT_EQ(t->getContentSize(), Size::ZERO);
    EXPECT_TRUE(drawScene().empty());
    t->setString("x");
    EXPECT_GT(t->getContentSize().width, 0);
    EXPECT_EQ(drawScene().quads().size(), 1u);
}

TEST_F(TextTest, DoesNotSwallowTouchesMeantForWhatLiesBelow) {
    int below = 0;
    auto* floor = EventListenerTouchOneByOne::create();
    floor->onTouchBegan = [&](Touch*, Event*) {
        ++below;
        return false;
    };
    Node* ground = Node::create();
    scene->addChild(ground);
    dispatcher().addEventListenerWithSceneGraphPriority(floor, ground);
    Text* t = Text::create("Tap", "BRLNSDB.TTF", 40);
    t->setPosition(Vec2(100, 100));
    scene->addChild(t);
    tap({100, 100});
    EXPECT_EQ(below, 1);
}

}  // namespace
