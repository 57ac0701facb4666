// Glyph pages: coverage goes in as white with alpha, glyphs never share texels, a page that takes
// a glyph says which area changed, and a full page opens the next one.
#include "engine/render/text/GlyphAtlas.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/engine/render/RenderTestSupport.h"

namespace {

class GlyphAtlasTest : public rendertest::RenderFixture {
protected:
    // A glyph of one coverage value all over.
    static std::vector<std::uint8_t> solid(int w, int h, std::uint8_t value) {
        return std::vector<std::uint8_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), value);
    }
    static std::uint8_t alphaAt(const engine::Texture& page, int x, int y) {
        return page.getPixels()[(static_cast<std::size_t>(y) * static_cast<std::size_t>(page.getWidth()) +
                                 static_cast<std::size_t>(x)) *
                                    4 +
                                3];
    }
};

TEST_F(GlyphAtlasTest, AGlyphsCoverageBecomesThePagesAlphaInsideATransparentFrame) {
    engine::GlyphAtlas atlas(64);
    // Rows 3 bytes apart for a 2-wide glyph: the pitch is honoured.
    const std::vector<std::uint8_t> coverage = {10, 20, 99, 30, 40, 99};
    const engine::GlyphAtlas::Spot spot = atlas.add(2, 2, coverage.data(), 3);
    ASSERT_NE(spot.page, nullptr);
    EXPECT_EQ(spot.texels.w, 4);
    EXPECT_EQ(spot.texels.h, 4);
    const int x = spot.texels.x + 1, y = spot.texels.y + 1;
    EXPECT_EQ(alphaAt(*spot.page, x, y), 10);
    EXPECT_EQ(alphaAt(*spot.page, x + 1, y), 20);
    EXPECT_EQ(alphaAt(*spot.page, x, y + 1), 30);
    EXPECT_EQ(alphaAt(*spot.page, x + 1, y + 1), 40);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(alphaAt(*spot.page, spot.texels.x + k, spot.texels.y), 0);
        EXPECT_EQ(alphaAt(*spot.page, spot.texels.x, spot.texels.y + k), 0);
        EXPECT_EQ(alphaAt(*spot.page, spot.texels.x + 3, spot.texels.y + k), 0);
        EXPECT_EQ(alphaAt(*spot.page, spot.texels.x + k, spot.texels.y + 3), 0);
    }
    EXPECT_TRUE(spot.page->changesInPlace());
}

TEST_F(GlyphAtlasTest, EveryGlyphTellsThePageWhatChangedSinceARevision) {
    engine::GlyphAtlas atlas(128);
    const auto a = solid(10, 12, 255), b = solid(7, 5, 128);
    const engine::GlyphAtlas::Spot first = atlas.add(10, 12, a.data(), 10);
    const std::uint64_t afterFirst = first.page->getRevision();
    const engine::PixelRect nothing = first.page->changedSince(afterFirst);
    EXPECT_TRUE(nothing.empty());
    const engine::GlyphAtlas::Spot second = atlas.add(7, 5, b.data(), 7);
    ASSERT_EQ(second.page, first.page);
    EXPECT_GT(second.page->getRevision(), afterFirst);
    // Since the first glyph: the second glyph's ink alone.
    const engine::PixelRect since = second.page->changedSince(afterFirst);
    EXPECT_EQ(since.x, second.texels.x + 1);
    EXPECT_EQ(since.y, second.texels.y + 1);
    EXPECT_EQ(since.w, 7);
    EXPECT_EQ(since.h, 5);
    // From the start: both glyphs' ink and what lies between.
    const engine::PixelRect all = second.page->changedSince(0);
    EXPECT_EQ(all.x, first.texels.x + 1);
    EXPECT_EQ(all.y, first.texels.y + 1);
    EXPECT_EQ(all.x + all.w, second.texels.x + 1 + 7);
    EXPECT_EQ(all.h, 12);
}

TEST_F(GlyphAtlasTest, GlyphsNeverShareTexelsAndAFullPageOpensTheNext) {
    engine::GlyphAtlas atlas(64);
    const auto ink = solid(20, 20, 200);
    std::vector<engine::GlyphAtlas::Spot> spots;
    for (int i = 0; i < 6; ++i) spots.push_back(atlas.add(20, 20, ink.data(), 20));
    // 28 x 28 with the gap: four to a 64 page, so the fifth opens a second page.
    EXPECT_EQ(atlas.pageCount(), 2u);
    EXPECT_EQ(spots[3].page, spots[0].page);
    EXPECT_NE(spots[4].page, spots[0].page);
    for (std::size_t i = 0; i < spots.size(); ++i) {
        for (std::size_t j = i + 1; j < spots.size(); ++j) {
            if (spots[i].page != spots[j].page) continue;
            const engine::PixelRect& a = spots[i].texels;
            const engine::PixelRect& b = spots[j].texels;
            const bool apart = a.x + a.w <= b.x || b.x + b.w <= a.x || a.y + a.h <= b.y || b.y + b.h <= a.y;
            EXPECT_TRUE(apart) << i << " and " << j;
        }
    }
}

TEST_F(GlyphAtlasTest, APageWiderThanTallPlacesAsATallerOneUntilItsRowsRunOut) {
    engine::GlyphAtlas square(64), wide(64, 32);
    const auto ink = solid(20, 20, 200);
    std::vector<engine::GlyphAtlas::Spot> tall, low;
    for (int i = 0; i < 4; ++i) {
        tall.push_back(square.add(20, 20, ink.data(), 20));
        low.push_back(wide.add(20, 20, ink.data(), 20));
    }
    // One row of two 28 x 28 boxes fits 32 rows; the next row opens a page, where it starts again.
    ASSERT_EQ(wide.pageCount(), 2u);
    EXPECT_EQ(low[0].page->getWidth(), 64);
    EXPECT_EQ(low[0].page->getHeight(), 32);
    EXPECT_EQ(low[1].page, low[0].page);
    EXPECT_NE(low[2].page, low[0].page);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(low[i].texels.x, tall[i].texels.x);
        EXPECT_EQ(low[i].texels.y, tall[i].texels.y);
        EXPECT_EQ(low[i + 2].texels.x, tall[i].texels.x);
        EXPECT_EQ(low[i + 2].texels.y, tall[i].texels.y);
        // The ink is where the place says on either page.
        EXPECT_EQ(alphaAt(*low[i + 2].page, low[i + 2].texels.x + 1, low[i + 2].texels.y + 1), 200);
    }
}

TEST_F(GlyphAtlasTest, AGlyphLargerThanAPageIsOneLogLineAndNoSpot) {
    engine::GlyphAtlas atlas(32);
    const auto ink = solid(40, 10, 255);
    EXPECT_EQ(atlas.add(40, 10, ink.data(), 40).page, nullptr);
    EXPECT_EQ(atlas.add(0, 10, ink.data(), 40).page, nullptr);  // no ink, no place either
    EXPECT_EQ(logLinesStartingWith("font: a 40x10 glyph does not fit").size(), 1u);
    EXPECT_EQ(atlas.pageCount(), 0u);
}

}  // namespace
