// Fonts by name (file on the search path, alias table, fallback, Chinese text) and texts
// measured and rasterised white on transparent, cached and bounded.
#include "engine/render/FontCache.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RenderTestSupport.h"

namespace {

using rendertest::Pixel;

// Runs font lookup, text measuring and rasterising against real installed fonts, so the tests need
// DejaVu Sans and WenQuanYi Micro Hei on the machine. A test first sets the scene under the
// fixture's folder, with an alias table, a copied font file or a new search order. It then asks
// the shared font cache and checks the paths, sizes, pixels or log lines that come back. The cache
// is one instance for the whole process, so exact counts of texts and log lines hold only if a
// test starts with it empty.
class FontCacheTest : public rendertest::RenderFixture {
protected:
    // Call this before the first lookup of a test. A second call replaces the table, and the
    // stream closes on return, so the text is on disk before the cache reads it.
    void writeAliases(const std::string& text) {
        std::filesystem::create_directories(folder + "/fonts");
        std::ofstream out(folder + "/fonts/aliases.txt");
        out << text;
    }
    // Drops the directories, so that a search for "Bold" cannot match a folder name.
    static std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

    // Rows (from the top) of a texture that hold any visible pixel.
    static std::vector<bool> inkedRows(const engine::Texture& t) {
        std::vector<bool> rows(static_cast<std::size_t>(t.getHeight()), false);
        for (int y = 0; y < t.getHeight(); ++y) {
            for (int x = 0; x < t.getWidth(); ++x) {
                // Alpha is the last of four bytes per pixel: in a texture 10 wide, x = 2, y = 1
                // reads byte (10 + 2) * 4 + 3 = 51. The threshold of 64 leaves out faint
                // antialiased edges.
                if (t.getPixels()[(static_cast<std::size_t>(y) * t.getWidth() + x) * 4 + 3] > 64) rows[y] = true;
            }
        }
        return rows;
    }

    engine::FontCache& fonts = engine::FontCache::getInstance();
};

TEST_F(FontCacheTest, AFontFileOfThatNameOnTheSearchPathComesFirst) {
    writeAliases("Custom.ttf = DejaVu Sans:bold\n");  // the file wins over the alias
    // An empty name yields the fallback font, a real file that can be copied under a game name.
    const std::string fallback = fonts.resolve("", "abc");
    ASSERT_FALSE(fallback.empty());
    std::filesystem::create_directories(folder + "/res");
    std::filesystem::copy_file(fallback, folder + "/res/Custom.ttf");
    engine::FileUtils::getInstance().setSearchPaths({"res"});
    EXPECT_EQ(fonts.resolve("Custom.ttf", "abc"), folder + "/res/Custom.ttf");
    EXPECT_TRUE(logLinesStartingWith("font:").empty());
}

TEST_F(FontCacheTest, TheAliasTableMapsAGameFontNameToAnInstalledFont) {
    // Covers padding around both sides, a trailing comment, an empty line and a line without "=".
    // None of them may produce a log line, as the last check shows.
    writeAliases(
        "# the game's names on the left\n"
        "  BRLNSDB.TTF =  DejaVu Sans:bold   # a comment after the pattern\n"
        "\n"
        "not a line of the table\n"
        "Plain = DejaVu Sans\n");
    const std::string bold = fonts.resolve("BRLNSDB.TTF", "Score");
    const std::string plain = fonts.resolve("Plain", "Score");
    EXPECT_NE(fileName(bold).find("Bold"), std::string::npos) << bold;
    EXPECT_EQ(fileName(plain).find("Bold"), std::string::npos) << plain;
    EXPECT_NE(bold, plain);
    EXPECT_TRUE(logLinesStartingWith("font:").empty());
}

TEST_F(FontCacheTest, AnUnknownFontIsOneLogLineAndTheFallbackStillDrawsTheText) {
    writeAliases("Known = DejaVu Sans\n");
    const std::string fallback = fonts.resolve("", "abc");
    EXPECT_EQ(fonts.resolve("Nowhere.ttf", "abc"), fallback);
    // This looks up the unknown name a second time, yet the log below must still hold a single
    // line for it.
    engine::Texture* t = fonts.rasterize("abc", "Nowhere.ttf", 20);
    ASSERT_NE(t, nullptr);
    // Being non-null is not enough, since a texture can also be a placeholder.
    EXPECT_FALSE(t->isPlaceholder());
    const auto rows = inkedRows(*t);
    EXPECT_NE(std::find(rows.begin(), rows.end(), true), rows.end());
    const auto lines = logLinesStartingWith("font: cannot find Nowhere.ttf");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "font: cannot find Nowhere.ttf, using " + fallback);
}

TEST_F(FontCacheTest, ChineseTextInALatinFontSwitchesToAFontWithTheGlyphs) {
    writeAliases("Latin = DejaVu Sans\nThonburi = WenQuanYi Micro Hei\n");
    const std::string latin = fonts.resolve("Latin", "Score");
    // The escapes are the UTF-8 bytes, three per character. The space after \xb0 also ends that
    // escape; a digit directly behind it would be read as part of the hex number.
    const std::string chinese = fonts.resolve("Latin", "\xe5\x88\x86\xe6\x95\xb0 12");  // 分数 12
    EXPECT_NE(latin, chinese);
    EXPECT_EQ(fonts.resolve("Latin", "Score again"), latin);  // the switch is per text
    // A font that has the glyphs keeps them.
    const std::string cjk = fonts.resolve("Thonburi", "Score");
    EXPECT_EQ(fonts.resolve("Thonburi", "\xe5\x88\x86\xe6\x95\xb0"), cjk);
    EXPECT_EQ(chinese, cjk);
}

TEST_F(FontCacheTest, RasterisedTextIsWhiteWithAlphaAndAsLargeAsItsMeasure) {
    const engine::Size size = fonts.measure("Hello", "", 32);
    engine::Texture* t = fonts.rasterize("Hello", "", 32);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getWidth(), static_cast<int>(size.width));
    EXPECT_EQ(t->getHeight(), static_cast<int>(size.height));
    int opaque = 0, clear = 0;
    for (std::size_t i = 0; i < t->getPixels().size(); i += 4) {
        const auto* p = &t->getPixels()[i];
        if (p[3] > 0) {
            // Edges too: a darkened rim would show as a grey fringe once tinted.
            ASSERT_EQ(p[0], 255);
            ASSERT_EQ(p[1], 255);
            ASSERT_EQ(p[2], 255);
        }
        if (p[3] == 255) ++opaque;
        if (p[3] == 0) ++clear;
    }
    EXPECT_GT(opaque, 50);
    EXPECT_GT(clear, opaque);
}

TEST_F(FontCacheTest, MeasureGrowsWithTheTextTheSizeAndTheLines) {
    const engine::Size one = fonts.measure("AB", "", 20);
    const engine::Size longer = fonts.measure("ABAB", "", 20);
    const engine::Size bigger = fonts.measure("AB", "", 40);
    const engine::Size twoLines = fonts.measure("AB\nA", "", 20);
    const engine::Size threeLines = fonts.measure("AB\n\nA", "", 20);
    EXPECT_GT(one.width, 0);
    EXPECT_NEAR(longer.width, 2 * one.width, 3);
    EXPECT_NEAR(bigger.width, 2 * one.width, 4);
    EXPECT_GT(bigger.height, one.height * 1.5f);
    EXPECT_EQ(twoLines.width, one.width);  // the widest line
    // The distance from one line to the next. With heights of 24 and 47 it is 23, and three lines
    // must then be 70 high.
    const float skip = twoLines.height - one.height;
    EXPECT_GT(skip, one.height * 0.8f);
    EXPECT_FLOAT_EQ(threeLines.height - twoLines.height, skip);  // an empty line still takes its place
}

TEST_F(FontCacheTest, MultiLineTextInksEachLineInItsOwnBand) {
    engine::Texture* t = fonts.rasterize("H\n\nH", "", 20);
    ASSERT_NE(t, nullptr);
    const auto rows = inkedRows(*t);
    // One band per line. At 60 rows the bands start at 0, 20 and 40, and the middle check covers
    // rows 22 to 37, leaving two rows at each edge for ink that spills over. The range would turn
    // round if a band had fewer than 4 rows.
    const std::size_t third = rows.size() / 3;
    auto anyIn = [&](std::size_t from, std::size_t to) {
        // The range is half open, and reaching its end means that no row in it has ink.
        return std::find(rows.begin() + static_cast<std::ptrdiff_t>(from),
                         rows.begin() + static_cast<std::ptrdiff_t>(to),
                         true) != rows.begin() + static_cast<std::ptrdiff_t>(to);
    };
    EXPECT_TRUE(anyIn(0, third));
    EXPECT_FALSE(anyIn(third + 2, 2 * third - 2));  // the empty middle line
    EXPECT_TRUE(anyIn(2 * third, rows.size()));
}

TEST_F(FontCacheTest, AShortLineIsCentredUnderALongerOne) {
    engine::Texture* t = fonts.rasterize("HHHHHHHH\nH", "", 20);
    ASSERT_NE(t, nullptr);
    // The ink columns of each half of the picture (one line each).
    auto inkedColumns = [&](int fromRow, int toRow, int& first, int& last) {
        // Start values beyond both ends: a band without ink leaves last at -1, which the
        // assertions below catch.
        first = t->getWidth();
        last = -1;
        for (int y = fromRow; y < toRow; ++y) {
            for (int x = 0; x < t->getWidth(); ++x) {
                if (t->getPixels()[(static_cast<std::size_t>(y) * t->getWidth() + x) * 4 + 3] > 64) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
    };
    int longFirst = 0, longLast = 0, shortFirst = 0, shortLast = 0;
    inkedColumns(0, t->getHeight() / 2, longFirst, longLast);
    inkedColumns(t->getHeight() / 2, t->getHeight(), shortFirst, shortLast);
    ASSERT_GE(longLast, 0);
    ASSERT_GE(shortLast, 0);
    // If each H took 12 pixels, the long line would span 0 to 95 and a centred H would start near
    // 42, past the limit of 31. A left-aligned one would start near 0.
    EXPECT_GT(shortFirst, longFirst + (longLast - longFirst) / 3);  // not at the left edge
    EXPECT_NEAR((shortFirst + shortLast) / 2.0, (longFirst + longLast) / 2.0, 2.0);
}

TEST_F(FontCacheTest, RasterisedTextsAreCachedPerStringFontAndSize) {
    engine::Texture* a = fonts.rasterize("12", "", 20);
    EXPECT_EQ(fonts.rasterize("12", "", 20), a);
    EXPECT_NE(fonts.rasterize("12", "", 21), a);
    EXPECT_NE(fonts.rasterize("13", "", 20), a);
    // Three entries from four requests: "12" at 20, "12" at 21 and "13" at 20. The repeat adds
    // none.
    EXPECT_EQ(fonts.getCachedTextCount(), 3u);
    fonts.clear();
    EXPECT_EQ(fonts.getCachedTextCount(), 0u);
}

TEST_F(FontCacheTest, ACountUpOfThousandsOfStringsKeepsTheCacheBoundedAndTheLatestText) {
    engine::Texture* latest = nullptr;
    // Nearly three times as many distinct strings as the limit checked below, so older entries
    // have to go.
    for (int i = 0; i < 3000; ++i) latest = fonts.rasterize(std::to_string(i), "", 12);
    EXPECT_LE(fonts.getCachedTextCount(), 1024u);
    // The same pointer shows that the newest entry was not dropped to make room.
    EXPECT_EQ(fonts.rasterize("2999", "", 12), latest);
}

TEST_F(FontCacheTest, AMissingAliasTableIsOneLogLine) {
    // No alias table is written here. Two different names are looked up to show that the missing
    // table is reported once and not per name.
    EXPECT_FALSE(fonts.resolve("Anything", "abc").empty());
    EXPECT_FALSE(fonts.resolve("Other", "abc").empty());
    EXPECT_EQ(logLinesStartingWith("font: no alias table fonts/aliases.txt").size(), 1u);
}

TEST_F(FontCacheTest, ANewSearchOrderResolvesTheSameNameAfresh) {
    const std::string fallback = fonts.resolve("", "abc");
    std::filesystem::create_directories(folder + "/zh");
    std::filesystem::copy_file(fallback, folder + "/zh/Game.ttf");
    // No "en" folder is created, so this order cannot find Game.ttf and the first answer is
    // another font.
    engine::FileUtils::getInstance().setSearchPaths({"en"});
    const std::string before = fonts.resolve("Game.ttf", "abc");
    EXPECT_NE(before, folder + "/zh/Game.ttf");
    engine::FileUtils::getInstance().setSearchPaths({"zh", "en"});
    EXPECT_EQ(fonts.resolve("Game.ttf", "abc"), folder + "/zh/Game.ttf");
}

TEST_F(FontCacheTest, ARememberedMeasureGivesWayWhenANewSearchOrderFindsAnotherFont) {
    // The bold face is wider than the regular fallback, so the measured width tells which font was
    // used.
    writeAliases("Bold = DejaVu Sans:bold\n");
    const std::string bold = fonts.resolve("Bold", "abc");
    ASSERT_NE(fileName(bold).find("Bold"), std::string::npos) << bold;
    std::filesystem::create_directories(folder + "/zh");
    std::filesystem::copy_file(bold, folder + "/zh/Game.ttf");
    engine::FileUtils::getInstance().setSearchPaths({"en"});
    const engine::Size regular = fonts.measure("Best score 1024", "Game.ttf", 40);
    engine::FileUtils::getInstance().setSearchPaths({"zh", "en"});
    const engine::Size wide = fonts.measure("Best score 1024", "Game.ttf", 40);
    EXPECT_GT(wide.width, regular.width + 10);
    engine::FileUtils::getInstance().setSearchPaths({"en"});
    // Going back must restore the first width exactly, so the wide result may not stick either.
    EXPECT_EQ(fonts.measure("Best score 1024", "Game.ttf", 40).width, regular.width);
}

TEST_F(FontCacheTest, BrokenUtf8AndOddSizesStillRasterise) {
    // Bytes that never occur in UTF-8, a three-byte character cut off after two, and a control
    // character, each at size 0.
    for (const char* text : {"\xff\xfe bad", "\xe5\x88", "tab\there"}) {
        engine::Texture* t = fonts.rasterize(text, "", 0);
        ASSERT_NE(t, nullptr) << text;
        EXPECT_GT(t->getWidth(), 0);
        EXPECT_GT(t->getHeight(), 0);
    }
    // Even an empty text gives a texture with some height, so callers need no special case for it.
    engine::Texture* empty = fonts.rasterize("", "", 20);
    ASSERT_NE(empty, nullptr);
    EXPECT_GT(empty->getHeight(), 0);
}

}  // namespace
