// A text is as large as the font cache measures it and draws the cache's glyph quads, tinted with
// its text colour.
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/text/FontCache.h"
#include "engine/runtime/Event.h"
#include "engine/ui/Text.h"

using namespace engine;

namespace {

// Checks a text label from measuring through drawing to touch handling. The font cache serves as
// the reference: each expected size or quad is asked of it with the same string, font and size, so
// no glyph metrics are hard-coded. The drawing tests put the text in the fixture's scene and
// compare the quads that a visit of that scene collects. Size checks need no scene, since they
// read the content size straight after a setter.
class TextTest : public uitest::UiFixture {};

TEST_F(TextTest, IsTheSizeTheFontCacheMeasuresAndFollowsEveryChange) {
    Text* t = Text::create("Score", "BRLNSDB.TTF", 48);
    FontCache& fonts = FontCache::getInstance();
    EXPECT_EQ(t->getContentSize(), fonts.measure("Score", "BRLNSDB.TTF", 48));
    EXPECT_GT(t->getContentSize().width, 0);

    t->setString("Score: 1200 points");
    EXPECT_EQ(t->getContentSize(), fonts.measure("Score: 1200 points", "BRLNSDB.TTF", 48));
    // Comparing with the old string's width shows that the size really moved; equality with the
    // cache alone would also hold if it measured every string alike.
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

TEST_F(TextTest, DrawsItsGlyphQuadsOverItsSizeInItsColour) {
    Text* t = Text::create("Level 3", "BRLNSDB.TTF", 40);
    t->setAnchorPoint(Vec2(0, 0));
    t->setPosition(Vec2(12, 34));
    t->setTextColor(Color4B(250, 200, 10, 255));
    // Opacity scales the text colour's alpha: 255 at opacity 128 gives the 128 expected in each
    // quad, while red, green and blue stay as set.
    t->setOpacity(128);
    scene->addChild(t);
    const DrawList list = drawScene();
    const std::vector<GlyphQuad> glyphs = FontCache::getInstance().glyphQuads("Level 3", "BRLNSDB.TTF", 40);
    ASSERT_EQ(glyphs.size(), 6u);  // the space has no ink
    ASSERT_EQ(list.quads().size(), glyphs.size());
    const Size& size = t->getContentSize();
    for (std::size_t i = 0; i < glyphs.size(); ++i) {
        const Quad& q = list.quads()[i];
        const GlyphQuad& g = glyphs[i];
        EXPECT_EQ(q.texture, g.page);
        // With the anchor at (0, 0) the text's origin lies at its position, so a glyph box
        // starting at (3, 5) would put corner 0 at (15, 39).
        EXPECT_EQ(q.corners[0], Vec2(12 + g.box.getMinX(), 34 + g.box.getMinY()));
        EXPECT_EQ(q.corners[2], Vec2(12 + g.box.getMaxX(), 34 + g.box.getMaxY()));
        EXPECT_EQ(q.u0, g.u0);
        EXPECT_EQ(q.v1, g.v1);
        EXPECT_EQ(q.color, Color4B(250, 200, 10, 128));
        // Inside the text's box.
        EXPECT_GE(g.box.getMinX(), 0);
        EXPECT_GE(g.box.getMinY(), 0);
        EXPECT_LE(g.box.getMaxX(), size.width);
        EXPECT_LE(g.box.getMaxY(), size.height);
    }
    // In reading order, left to right.
    EXPECT_LT(list.quads()[0].corners[0].x, list.quads()[5].corners[0].x);
}

TEST_F(TextTest, AnEmptyStringHasNoSizeAndDrawsNothing) {
    Text* t = Text::create("", "BRLNSDB.TTF", 40);
    scene->addChild(t);
    EXPECT_EQ(t->getContentSize(), Size::ZERO);
    EXPECT_TRUE(drawScene().empty());
    // Changing the string while the text is already in the scene must show in the next draw, with
    // one quad for each of the two letters.
    t->setString("xy");
    EXPECT_GT(t->getContentSize().width, 0);
    EXPECT_EQ(drawScene().quads().size(), 2u);
}

TEST_F(TextTest, DoesNotSwallowTouchesMeantForWhatLiesBelow) {
    int below = 0;
    auto* floor = EventListenerTouchOneByOne::create();
    floor->onTouchBegan = [&](Touch*, Event*) {
        ++below;
        // Declining the touch still leaves the count raised, which is all this test needs.
        return false;
    };
    Node* ground = Node::create();
    scene->addChild(ground);
    dispatcher().addEventListenerWithSceneGraphPriority(floor, ground);
    Text* t = Text::create("Tap", "BRLNSDB.TTF", 40);
    t->setPosition(Vec2(100, 100));
    scene->addChild(t);
    // The tap lands on the text's own position, so a text that swallowed touches would keep the
    // count at 0.
    tap({100, 100});
    EXPECT_EQ(below, 1);
}

}  // namespace
