// Fonts by name (file on the search path, alias table, fallback, Chinese text), texts laid out
// from glyphs to the size and the pixels SDL_ttf gives the whole line, and glyph pictures kept
// once on glyph pages.
#include "engine/render/text/FontCache.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>

#include "engine/base/Ref.h"
#include "engine/render/software/SoftwareRenderer.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using rendertest::Pixel;

// Checks the font cache from name to pixels. Tests write an alias table or font files into the
// fixture's folder, let the cache resolve a name to a file, then compare its measured sizes and
// glyph quads with expectations or with SDL_ttf working on that same file. Drawn checks go through
// the software renderer, which turns the quads and their glyph pages into a picture whose alpha
// can be inspected. The cache is one shared instance, so the exact glyph and page counts rely on
// each test starting with it empty. Several tests also need the DejaVu and WenQuanYi fonts
// installed.
class FontCacheTest : public rendertest::RenderFixture {
protected:
    // Replaces the whole table, as opening the stream truncates the file, and closes it on return.
    // Each test that uses it does so before its first lookup.
    void writeAliases(const std::string& text) {
        std::filesystem::create_directories(folder + "/fonts");
        std::ofstream out(folder + "/fonts/aliases.txt");
        out << text;
    }
    // Drops the folders, so that a directory with "Bold" in its path cannot satisfy or spoil a
    // check on the font's file name.
    static std::string fileName(const std::string& path) { return std::filesystem::path(path).filename().string(); }

    // A text's glyph quads drawn white onto a transparent picture of its measured size.
    struct Picture {
        int width = 0, height = 0;
        std::vector<std::uint8_t> rgba;
        // Alpha is the fourth byte of a pixel in rows from the top: in a picture 10 wide, the
        // pixel at (2, 1) is number 12 and its alpha is byte 51.
        std::uint8_t alpha(int x, int y) const {
            return rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) *
                            4 +
                        3];
        }
    };
    // Sizes the renderer from measure() and places the quads from glyphQuads(), so a disagreement
    // between the two shows as cut-off or shifted ink.
    Picture draw(const std::string& text, const std::string& font, float size) {
        const engine::Size block = fonts.measure(text, font, size);
        Picture picture;
        engine::DrawList list;
        for (const engine::GlyphQuad& g : fonts.glyphQuads(text, font, size)) {
            engine::Quad q = rendertest::rectQuad(g.box.origin.x, g.box.origin.y, g.box.size.width, g.box.size.height,
                                                  engine::Color4B::WHITE, g.page);
            // Narrows the quad to the glyph's own part of the page; the page is shared with other
            // glyphs.
            q.u0 = g.u0, q.v0 = g.v0, q.u1 = g.u1, q.v1 = g.v1;
            list.add(q);
        }
        engine::SoftwareRenderer renderer(static_cast<int>(block.width), static_cast<int>(block.height));
        // The clear colour is white with no alpha. White glyphs over it change only the alpha,
        // which can then be read as the glyph's coverage.
        renderer.render(list, engine::Color4B(255, 255, 255, 0));
        renderer.readPixels(picture.rgba, picture.width, picture.height);
        return picture;
    }
    // Rows (from the top) of a picture that hold any visible pixel.
    static std::vector<bool> inkedRows(const Picture& p) {
        std::vector<bool> rows(static_cast<std::size_t>(p.height), false);
        for (int y = 0; y < p.height; ++y) {
            for (int x = 0; x < p.width; ++x) {
                // A threshold of about a quarter of full alpha keeps faint smoothed edges from
                // counting as ink in a neighbouring row.
                if (p.alpha(x, y) > 64) rows[static_cast<std::size_t>(y)] = true;
            }
        }
        return rows;
    }
    // SDL_ttf's own font for a file at a size, to hold the glyph layout against.
    struct Reference {
        // Starts SDL_ttf only if nothing has yet, and does not shut it down afterwards, since the
        // cache uses the same library. A file that does not open leaves the font null, which the
        // tests assert on before using it.
        explicit Reference(const std::string& file, int size) {
            if (TTF_WasInit() == 0) TTF_Init();
            font = TTF_OpenFont(file.c_str(), size);
        }
        ~Reference() {
            if (font) TTF_CloseFont(font);
        }
        TTF_Font* font = nullptr;
    };

    engine::FontCache& fonts = engine::FontCache::getInstance();
};

TEST_F(FontCacheTest, AFontFileOfThatNameOnTheSearchPathComesFirst) {
    writeAliases("Custom.ttf = DejaVu Sans:bold\n");  // the file wins over the alias
    // An empty name asks for the fallback font, which gives the test a real font file to copy
    // without naming an installed path.
    const std::string fallback = fonts.resolve("", "abc");
    ASSERT_FALSE(fallback.empty());
    std::filesystem::create_directories(folder + "/res");
    std::filesystem::copy_file(fallback, folder + "/res/Custom.ttf");
    engine::FileUtils::getInstance().setSearchPaths({"res"});
    EXPECT_EQ(fonts.resolve("Custom.ttf", "abc"), folder + "/res/Custom.ttf");
    EXPECT_TRUE(logLinesStartingWith("font:").empty());
}

TEST_F(FontCacheTest, TheAliasTableMapsAGameFontNameToAnInstalledFont) {
    // Covers padding around names and patterns, a trailing comment, a blank line and a line
    // without an equals sign. "Plain" stands after the malformed line, so finding it shows that
    // reading goes on past such a line.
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
    // Neither the malformed line nor the lookups may log; a name that had dropped out of the table
    // would show here as a font not found.
    EXPECT_TRUE(logLinesStartingWith("font:").empty());
}

TEST_F(FontCacheTest, AnUnknownFontIsOneLogLineAndTheFallbackStillDrawsTheText) {
    writeAliases("Known = DejaVu Sans\n");
    const std::string fallback = fonts.resolve("", "abc");
    EXPECT_EQ(fonts.resolve("Nowhere.ttf", "abc"), fallback);
    for (const engine::GlyphQuad& g : fonts.glyphQuads("abc", "Nowhere.ttf", 20)) EXPECT_FALSE(g.page->isPlaceholder());
    const auto rows = inkedRows(draw("abc", "Nowhere.ttf", 20));
    EXPECT_NE(std::find(rows.begin(), rows.end(), true), rows.end());
    const auto lines = logLinesStartingWith("font: cannot find Nowhere.ttf");
    // The missing name has been asked for four times by now: by resolve(), by glyphQuads(), and by
    // measure() and glyphQuads() inside draw(). The report must still come once.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "font: cannot find Nowhere.ttf, using " + fallback);
}

TEST_F(FontCacheTest, ChineseTextInALatinFontSwitchesToAFontWithTheGlyphs) {
    writeAliases("Latin = DejaVu Sans\nThonburi = WenQuanYi Micro Hei\n");
    const std::string latin = fonts.resolve("Latin", "Score");
    const std::string chinese = fonts.resolve("Latin", "\xe5\x88\x86\xe6\x95\xb0 12");  // 分数 12
    EXPECT_NE(latin, chinese);
    // Asked after the Chinese text on purpose: a switch remembered under the font name alone would
    // answer the Chinese font here.
    EXPECT_EQ(fonts.resolve("Latin", "Score again"), latin);  // the switch is per text
    // A font that has the glyphs keeps them.
    const std::string cjk = fonts.resolve("Thonburi", "Score");
    EXPECT_EQ(fonts.resolve("Thonburi", "\xe5\x88\x86\xe6\x95\xb0"), cjk);
    // Holds where the font picked for the missing glyphs is the very file the Thonburi alias leads
    // to, so it depends on the installed fonts.
    EXPECT_EQ(chinese, cjk);
}

// What the glyph layout must give: SDL_ttf's size of each whole line, the widest line's width,
// and lines a line skip apart with the last one the font's height.
struct LayoutCase {
    // Becomes the last part of the test's name, so it must be unique within its suite and made of
    // letters, digits or underscores.
    const char* name;
    const char* font;  // the alias table below
    // Cut to a whole number for SDL_ttf's reference font, so the cases use whole sizes.
    float size;
    // UTF-8. Line breaks are fine for the layout test, but the picture test hands the text to
    // SDL_ttf as a single line, so its cases have none.
    const char* text;
};

class GlyphLayout : public FontCacheTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(GlyphLayout, IsAsLargeAsSdlTtfMakesTheWholeLines) {
    writeAliases("Bold = DejaVu Sans:bold\nPlain = DejaVu Sans Condensed\nThonburi = WenQuanYi Micro Hei\n");
    const LayoutCase c = GetParam();
    // Resolved with the text itself, because the choice of file depends on the glyphs needed. The
    // Chinese text in the Latin font has to be measured with the font it switches to.
    const std::string file = fonts.resolve(c.font, c.text);
    const Reference reference(file, static_cast<int>(c.size));
    ASSERT_NE(reference.font, nullptr) << file;
    int width = 0, lines = 0;
    std::string text = c.text;
    // Counts line breaks, not lines, since the loop leaves before the last increment. For
    // "AB\n\nA" the pieces are "AB", an empty one and "A", and the count ends at 2. An empty text
    // leaves at once with 0 breaks and width 0.
    for (std::size_t start = 0;; ++lines) {
        // With no further break, find() answers npos, and the minimum turns that into the end of
        // the text.
        const std::size_t end = std::min(text.find('\n', start), text.size());
        const std::string line = text.substr(start, end - start);
        int w = 0, h = 0;
        // An empty line keeps width 0 and still adds its line skip to the height through the
        // count.
        if (!line.empty()) {
            ASSERT_EQ(TTF_SizeUTF8(reference.font, line.c_str(), &w, &h), 0);
        }
        width = std::max(width, w);
        if (end == text.size()) break;
        start = end + 1;
    }
    // Each break moves down one line skip and the last line adds the font's full height, so
    // "AB\n\nA" is two skips plus one height, and an empty text is still one font height tall.
    const int height = TTF_FontLineSkip(reference.font) * lines + TTF_FontHeight(reference.font);
    EXPECT_EQ(fonts.measure(c.text, c.font, c.size),
              engine::Size(static_cast<float>(width), static_cast<float>(height)));
}

// The cases aim at places where adding up single glyphs could drift from SDL_ttf's whole line:
// kerned pairs, ligatures, a font switch, an empty line, and U+E000, a private-use character. In
// "\x98 98765" the space also ends the hex escape; without it the digits would be read as part of
// the escape.
INSTANTIATE_TEST_SUITE_P(
    Texts, GlyphLayout,
    ::testing::Values(LayoutCase{"Latin", "Bold", 48, "Score"}, LayoutCase{"Digits", "Bold", 72, "1234567890"},
                      LayoutCase{"KernedPairs", "Plain", 55, "AVATAR To We"},
                      LayoutCase{"Ligatures", "Plain", 40, "fi fl office"},
                      LayoutCase{"Simplified", "Thonburi", 44, "\xe6\x96\xb9\xe5\x9d\x97\xe6\x8b\xbc\xe5\x9b\xbe"},
                      LayoutCase{"Traditional", "Thonburi", 44, "\xe6\x96\xb9\xe5\xa1\x8a\xe6\x8b\xbc\xe5\x9c\x96"},
                      LayoutCase{"ChineseInALatinFont", "Bold", 30, "\xe6\x9c\x80\xe9\xab\x98 98765"},
                      LayoutCase{"KernedChineseFontLatin", "Thonburi", 41, "AVATAR To We"},
                      LayoutCase{"SeveralLines", "Plain", 55, "Do you want to leave\nthe game?"},
                      LayoutCase{"EmptyMiddleLine", "Bold", 20, "AB\n\nA"}, LayoutCase{"Empty", "Bold", 20, ""},
                      LayoutCase{"GlyphTheFontLacks", "Bold", 36, "a\xee\x80\x80z"},
                      LayoutCase{"InkLeftOfThePen", "Plain", 64, "j"}),
    [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

// The text's glyphs drawn one quad each from the glyph pages give the picture SDL_ttf draws of
// the whole line, pixel for pixel (glyphs that overlap mix their edges a little differently).
class GlyphPicture : public FontCacheTest, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(GlyphPicture, IsThePictureSdlTtfDrawsOfTheWholeLine) {
    writeAliases("Bold = DejaVu Sans:bold\nPlain = DejaVu Sans Condensed\nThonburi = WenQuanYi Micro Hei\n");
    const LayoutCase c = GetParam();
    const Reference reference(fonts.resolve(c.font, c.text), static_cast<int>(c.size));
    ASSERT_NE(reference.font, nullptr);
    SDL_Surface* line = TTF_RenderUTF8_Blended(reference.font, c.text, SDL_Color{255, 255, 255, 255});
    ASSERT_NE(line, nullptr);
    // In this format the bytes lie in R, G, B, A order on any machine, so byte 3 of a pixel is its
    // alpha. The conversion makes a new surface, which is why the first can be freed straight
    // after.
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(line, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(line);
    ASSERT_NE(rgba, nullptr);
    const Picture ours = draw(c.text, c.font, c.size);
    // Widths must agree exactly, while the loop below compares only the rows both pictures have.
    ASSERT_EQ(ours.width, rgba->w);
    int differing = 0, inked = 0;
    for (int y = 0; y < std::min(ours.height, rgba->h); ++y) {
        // Rows are stepped by the surface's pitch, which may be larger than four bytes times the
        // width.
        const auto* row = static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
        for (int x = 0; x < ours.width; ++x) {
            const int want = row[x * 4 + 3];
            inked += want > 0 ? 1 : 0;
            // Alpha may be off by up to 8 before a pixel counts as different. Ink of ours where
            // SDL_ttf has none counts too, since every pixel of the shared rows is compared.
            differing += std::abs(want - ours.alpha(x, y)) > 8 ? 1 : 0;
        }
    }
    SDL_FreeSurface(rgba);
    // Keeps an almost blank reference from passing, and makes the whole-number allowance on the
    // next line at least 1. With 2500 inked pixels, 25 may differ.
    EXPECT_GT(inked, 100);
    EXPECT_LE(differing, inked / 100) << differing << " of " << inked << " inked pixels differ";
}

INSTANTIATE_TEST_SUITE_P(Texts, GlyphPicture,
                         ::testing::Values(LayoutCase{"Score", "Bold", 48, "Best 1200"},
                                           LayoutCase{"Sentence", "Plain", 55, "AVATAR To We, fine?"},
                                           LayoutCase{"Chinese", "Thonburi", 44,
                                                      "\xe6\x96\xb9\xe5\x9d\x97\xe6\x8b\xbc\xe5\x9b\xbe 12"}),
                         [](const ::testing::TestParamInfo<LayoutCase>& info) { return std::string(info.param.name); });

TEST_F(FontCacheTest, GlyphPagesHoldWhiteWithAlpha) {
    const auto& quads = fonts.glyphQuads("Hello", "", 32);
    // One quad per letter, the repeated "l" included, although both can use the same picture on
    // the page.
    ASSERT_EQ(quads.size(), 5u);
    const engine::Texture& page = *quads[0].page;
    int opaque = 0;
    // Walks the entire page, so the clear texels around the glyphs must be white as well.
    for (std::size_t i = 0; i < page.getPixels().size(); i += 4) {
        const auto* p = &page.getPixels()[i];
        // Edges too: a darkened rim would show as a grey fringe once tinted.
        ASSERT_EQ(p[0], 255);
        ASSERT_EQ(p[1], 255);
        ASSERT_EQ(p[2], 255);
        if (p[3] == 255) ++opaque;
    }
    // A page with nothing drawn on it would pass the colour checks; this asks for real ink.
    EXPECT_GT(opaque, 50);
}

TEST_F(FontCacheTest, MeasureGrowsWithTheTextTheSizeAndTheLines) {
    const engine::Size one = fonts.measure("AB", "", 20);
    const engine::Size longer = fonts.measure("ABAB", "", 20);
    const engine::Size bigger = fonts.measure("AB", "", 40);
    const engine::Size twoLines = fonts.measure("AB\nA", "", 20);
    const engine::Size threeLines = fonts.measure("AB\n\nA", "", 20);
    EXPECT_GT(one.width, 0);
    // Not exactly double, because widths are whole pixels and the longer text has a "BA" join that
    // the short one lacks.
    EXPECT_NEAR(longer.width, 2 * one.width, 3);
    EXPECT_NEAR(bigger.width, 2 * one.width, 4);
    EXPECT_GT(bigger.height, one.height * 1.5f);
    EXPECT_EQ(twoLines.width, one.width);  // the widest line
    const float skip = twoLines.height - one.height;
    EXPECT_GT(skip, one.height * 0.8f);
    // "AB\n\nA" has one break more than "AB\nA", so their heights must differ by exactly one line
    // skip.
    EXPECT_FLOAT_EQ(threeLines.height - twoLines.height, skip);  // an empty line still takes its place
}

TEST_F(FontCacheTest, MultiLineTextInksEachLineInItsOwnBand) {
    const auto rows = inkedRows(draw("H\n\nH", "", 20));
    const std::size_t third = rows.size() / 3;
    // Looks at rows from the first bound up to but not including the second; finding nothing
    // answers the second bound.
    auto anyIn = [&](std::size_t from, std::size_t to) {
        return std::find(rows.begin() + static_cast<std::ptrdiff_t>(from),
                         rows.begin() + static_cast<std::ptrdiff_t>(to),
                         true) != rows.begin() + static_cast<std::ptrdiff_t>(to);
    };
    EXPECT_TRUE(anyIn(0, third));
    // Two rows are left out at each end, because a third of the height is only roughly where a
    // line begins. With 60 rows, the rows checked are 22 to 37.
    EXPECT_FALSE(anyIn(third + 2, 2 * third - 2));  // the empty middle line
    EXPECT_TRUE(anyIn(2 * third, rows.size()));
}

TEST_F(FontCacheTest, AShortLineIsCentredUnderALongerOne) {
    const Picture t = draw("HHHHHHHH\nH", "", 20);
    // The ink columns of each half of the picture (one line each).
    auto inkedColumns = [&](int fromRow, int toRow, int& first, int& last) {
        // These starting values mean no ink was found: the first column lies past the right edge
        // and the last is -1, which the assertions below catch before the columns are compared.
        first = t.width;
        last = -1;
        for (int y = fromRow; y < toRow; ++y) {
            for (int x = 0; x < t.width; ++x) {
                if (t.alpha(x, y) > 64) {
                    first = std::min(first, x);
                    last = std::max(last, x);
                }
            }
        }
    };
    int longFirst = 0, longLast = 0, shortFirst = 0, shortLast = 0;
    inkedColumns(0, t.height / 2, longFirst, longLast);
    inkedColumns(t.height / 2, t.height, shortFirst, shortLast);
    ASSERT_GE(longLast, 0);
    ASSERT_GE(shortLast, 0);
    // With the long line inked from column 2 to 101, the short one must start after column 35.
    // Aligned left, it would start near column 2.
    EXPECT_GT(shortFirst, longFirst + (longLast - longFirst) / 3);  // not at the left edge
    // Compares the middles of the two inked spans, with two pixels of room for whole-pixel
    // placement.
    EXPECT_NEAR((shortFirst + shortLast) / 2.0, (longFirst + longLast) / 2.0, 2.0);
}

TEST_F(FontCacheTest, EachGlyphIsDrawnOnceAndSharedByEveryTextThatUsesIt) {
    // Held by value, so the first list does not depend on what the cache does during the later
    // call.
    const std::vector<engine::GlyphQuad> twelve = fonts.glyphQuads("12", "", 20);
    const std::vector<engine::GlyphQuad> twentyOne = fonts.glyphQuads("21", "", 20);
    ASSERT_EQ(twelve.size(), 2u);
    ASSERT_EQ(twentyOne.size(), 2u);
    // "1" comes first in one text and second in the other, hence the crossed indexes here and
    // below.
    EXPECT_EQ(twelve[0].page, twentyOne[1].page);
    EXPECT_EQ(twelve[0].u0, twentyOne[1].u0);  // the same "1"
    EXPECT_EQ(twelve[0].v0, twentyOne[1].v0);
    EXPECT_NE(twelve[0].u0, twelve[1].u0);
    // Four quads were laid out, but they use only two different glyphs.
    EXPECT_EQ(fonts.getCachedGlyphCount(), 2u);
    fonts.glyphQuads("12", "", 21);  // another size, other glyphs
    EXPECT_EQ(fonts.getCachedGlyphCount(), 4u);
    EXPECT_EQ(fonts.getGlyphPageCount(), 1u);
    fonts.clear();
    EXPECT_EQ(fonts.getCachedGlyphCount(), 0u);
    EXPECT_EQ(fonts.getGlyphPageCount(), 0u);
}

TEST_F(FontCacheTest, ACountUpChangesNoGlyphPageOnceItsDigitsAreIn) {
    // Laying out all ten digits first puts every glyph the count needs on the page, so nothing in
    // the loop should have to draw.
    const engine::Texture* page = fonts.glyphQuads("0123456789", "", 12).front().page;
    const std::uint64_t revision = page->getRevision();
    for (int i = 0; i < 3000; ++i) {
        const auto& quads = fonts.glyphQuads(std::to_string(i), "", 12);
        ASSERT_EQ(quads.size(), std::to_string(i).size());
        for (const engine::GlyphQuad& g : quads) ASSERT_EQ(g.page, page);
    }
    // The revision stands for the page's contents here: if it moved, some text of the count
    // touched the page again.
    EXPECT_EQ(page->getRevision(), revision);
    EXPECT_EQ(fonts.getCachedGlyphCount(), 10u);
}

TEST_F(FontCacheTest, MeasuringPutsNothingOnAGlyphPage) {
    EXPECT_GT(fonts.measure("Score 1200", "", 30).width, 0);
    EXPECT_EQ(fonts.getGlyphPageCount(), 0u);
}

TEST_F(FontCacheTest, AMissingAliasTableIsOneLogLine) {
    EXPECT_FALSE(fonts.resolve("Anything", "abc").empty());
    EXPECT_FALSE(fonts.resolve("Other", "abc").empty());
    // Both lookups also miss their font, and those reports begin differently. Filtering by this
    // prefix counts only the report about the table.
    EXPECT_EQ(logLinesStartingWith("font: no alias table fonts/aliases.txt").size(), 1u);
}

TEST_F(FontCacheTest, ANewSearchOrderResolvesTheSameNameAfresh) {
    const std::string fallback = fonts.resolve("", "abc");
    std::filesystem::create_directories(folder + "/zh");
    std::filesystem::copy_file(fallback, folder + "/zh/Game.ttf");
    // The copied font lies in a folder that is not searched yet, so the first lookup has to settle
    // for another font. That answer must not outlive the change of order.
    engine::FileUtils::getInstance().setSearchPaths({"en"});
    const std::string before = fonts.resolve("Game.ttf", "abc");
    EXPECT_NE(before, folder + "/zh/Game.ttf");
    engine::FileUtils::getInstance().setSearchPaths({"zh", "en"});
    EXPECT_EQ(fonts.resolve("Game.ttf", "abc"), folder + "/zh/Game.ttf");
}

TEST_F(FontCacheTest, ARememberedMeasureGivesWayWhenANewSearchOrderFindsAnotherFont) {
    writeAliases("Bold = DejaVu Sans:bold\n");
    const std::string bold = fonts.resolve("Bold", "abc");
    ASSERT_NE(fileName(bold).find("Bold"), std::string::npos) << bold;
    std::filesystem::create_directories(folder + "/zh");
    // The bold file goes in under the game's name, so finding it makes the same text measurably
    // wider than the regular fallback does.
    std::filesystem::copy_file(bold, folder + "/zh/Game.ttf");
    engine::FileUtils::getInstance().setSearchPaths({"en"});
    const engine::Size regular = fonts.measure("Best score 1024", "Game.ttf", 40);
    engine::FileUtils::getInstance().setSearchPaths({"zh", "en"});
    const engine::Size wide = fonts.measure("Best score 1024", "Game.ttf", 40);
    EXPECT_GT(wide.width, regular.width + 10);
    // Going back must bring back the first width as well, so a measure remembered under the other
    // order may not leak in this direction either.
    engine::FileUtils::getInstance().setSearchPaths({"en"});
    EXPECT_EQ(fonts.measure("Best score 1024", "Game.ttf", 40).width, regular.width);
}

TEST_F(FontCacheTest, BrokenUtf8AndOddSizesStillLayOut) {
    // The bytes 0xff and 0xfe never occur in valid UTF-8, the second text is a three-byte
    // character cut after two, and the third holds a control character. The space before "bad"
    // ends the hex escape, as "b" is a hex digit too.
    for (const char* text : {"\xff\xfe bad", "\xe5\x88", "tab\there"}) {
        const engine::Size size = fonts.measure(text, "", 0);
        EXPECT_GT(size.width, 0) << text;
        EXPECT_GT(size.height, 0) << text;
        // Even at size 0 each quad has to stay between the left edge and the measured width.
        for (const engine::GlyphQuad& g : fonts.glyphQuads(text, "", 0)) {
            EXPECT_GE(g.box.origin.x, 0) << text;
            EXPECT_LE(g.box.getMaxX(), size.width) << text;
        }
    }
    // An empty text still has a line's height but no quads to draw.
    EXPECT_GT(fonts.measure("", "", 20).height, 0);
    EXPECT_TRUE(fonts.glyphQuads("", "", 20).empty());
}

// A font of one fixed 8-pixel bitmap size: it opens, but cannot lay out glyphs at other sizes.
void writeBitmapOnlyFont(const std::string& path) {
    // The only glyph is "A" (encoding 65), a solid 8 x 8 block, so the text laid out in this font
    // is "A".
    std::ofstream out(path);
    out << "STARTFONT 2.1\nFONT -test-fixed-medium-r-normal--8-80-75-75-c-80-iso10646-1\nSIZE 8 75 75\n"
           "FONTBOUNDINGBOX 8 8 0 0\nSTARTPROPERTIES 2\nFONT_ASCENT 8\nFONT_DESCENT 0\nENDPROPERTIES\nCHARS 1\n"
           "STARTCHAR A\nENCODING 65\nSWIDTH 500 0\nDWIDTH 8 0\nBBX 8 8 0 0\nBITMAP\n"
           "FF\nFF\nFF\nFF\nFF\nFF\nFF\nFF\nENDCHAR\nENDFONT\n";
}

TEST_F(FontCacheTest, APlaceholderDrawnThisFrameOutlivesTheLayoutTableEmptying) {
    writeBitmapOnlyFont(folder + "/Fixed.bdf");
    fonts.glyphQuads("A", "Fixed.bdf", 20);  // laid out in an earlier frame
    // Ends that earlier frame: references the pool still held are gone, so they cannot be what
    // keeps the placeholder alive in the checks below.
    engine::AutoreleasePool::current().clear();
    // A plain pointer that takes no reference, as a draw list might hold for the rest of the
    // frame. Keeping the texture alive is left to the cache.
    const engine::Texture* drawn = fonts.glyphQuads("A", "Fixed.bdf", 20).front().page;
    ASSERT_TRUE(drawn->isPlaceholder());
    // Ids differ between textures, so comparing them also notices a new placeholder that happens
    // to reuse the old address.
    const std::uint64_t id = drawn->getId();
    // Enough new texts to fill the table of laid-out texts, which then empties.
    for (int i = 0; i < 5000; ++i) fonts.measure(std::to_string(i), "", 12);
    EXPECT_EQ(drawn->getId(), id);
    // With its layout gone from the table, the text is laid out anew and must get the same
    // placeholder back, not another one.
    EXPECT_EQ(fonts.glyphQuads("A", "Fixed.bdf", 20).front().page->getId(), id);
}

}  // namespace
