// Where the design area sits in a window of any size, which colour fills the bars, when and
// where a frame counts as changed, which parts are drawn again, and how atlas pages are filled.
#include "engine/render/WindowFrame.h"

#include <gtest/gtest.h>

#include <vector>

#include "RenderTestSupport.h"
#include "engine/base/Ref.h"
#include "engine/render/gpu/DirtyRects.h"
#include "engine/render/image/AtlasPacker.h"
#include "engine/render/text/GlyphAtlas.h"

namespace {

using engine::Color4B;
using engine::PixelRect;
using engine::Size;

using rendertest::rectQuad;

TEST(WindowFrame, TheDesignAreaKeepsItsShapeCentredInAnyWindow) {
    struct Case {
        int outW, outH;
        PixelRect want;
        float scale;
    };
    const Size phone(1080, 1920);
    for (const Case& c : {Case{540, 960, {0, 0, 540, 960}, 0.5f},      // the same shape: all of it
                          Case{1280, 960, {370, 0, 540, 960}, 0.5f},   // wider: bars left and right
                          Case{540, 1200, {0, 120, 540, 960}, 0.5f},   // taller: bars above and below
                          Case{1080, 1920, {0, 0, 1080, 1920}, 1.0f},  // twice the pixels (high density)
                          Case{0, 0, {0, 0, 0, 0}, 1.0f}}) {
        const engine::DesignFit fit = engine::fitDesignInto(phone, c.outW, c.outH);
        EXPECT_EQ(fit.area, c.want) << c.outW << "x" << c.outH;
        EXPECT_FLOAT_EQ(fit.scaleX, c.scale) << c.outW << "x" << c.outH;
        EXPECT_FLOAT_EQ(fit.scaleY, c.scale) << c.outW << "x" << c.outH;
    }
}

TEST(WindowFrame, WithoutADesignSizeTheWholeOutputIsDrawnAtOnePixelAPoint) {
    for (const Size& empty : {Size(0, 0), Size(0, 960), Size(540, 0)}) {
        const engine::DesignFit fit = engine::fitDesignInto(empty, 300, 200);
        EXPECT_EQ(fit.area, (PixelRect{0, 0, 300, 200}));
        EXPECT_FLOAT_EQ(fit.scaleX, 1.0f);
        EXPECT_FLOAT_EQ(fit.scaleY, 1.0f);
    }
}

TEST(WindowFrame, ADesignBoxCoversItsPixelsRoundedOutwardsWithOneMoreAndRowsFromTheTop) {
    // A 100 x 200 design drawn at twice its size, with bars that do not count.
    const engine::DesignFit fit = engine::fitDesignInto(Size(100, 200), 300, 400);
    ASSERT_EQ(fit.area, (PixelRect{50, 0, 200, 400}));
    struct Case {
        engine::Rect box;
        PixelRect want;
    };
    for (const Case& c : {
             Case{{10, 20, 5, 5}, {19, 349, 12, 12}},           // whole pixels: one more on each side
             Case{{10.2f, 20.7f, 4.5f, 4}, {19, 349, 12, 11}},  // fractions round outwards
             Case{{0, 190, 100, 10}, {0, 0, 200, 21}},          // the top edge: cut to the area
             Case{{-50, -50, 40, 40}, {0, 0, 0, 0}},            // wholly outside: nothing
             Case{{90, 0, 1000, 1e9f}, {179, 0, 21, 400}},      // far past the edges
         }) {
        EXPECT_EQ(fit.pixelsOf(c.box), c.want) << c.box.origin.x << "," << c.box.origin.y;
    }
}

TEST(WindowFrame, AFrameIsUnchangedOnlyWhenQuadsTexturesColoursAndSizesAllMatch) {
    engine::FrameMemo memo;
    engine::DrawList list;
    list.add(rectQuad(0, 0, 10, 10, Color4B(255, 0, 0, 255)));
    const Size design(100, 100);
    auto compare = [&](const engine::DrawList& l, int outW, const Color4B& clear) {
        return memo.compare(l, design, outW, 50, clear);
    };
    EXPECT_TRUE(compare(list, 50, Color4B::BLACK).whole);   // the first frame
    EXPECT_TRUE(compare(list, 50, Color4B::BLACK).none());  // the same again
    EXPECT_TRUE(compare(list, 60, Color4B::BLACK).whole);   // the window grew
    EXPECT_TRUE(compare(list, 60, Color4B::WHITE).whole);   // another clear colour
    engine::DrawList moved;
    moved.add(rectQuad(1, 0, 10, 10, Color4B(255, 0, 0, 255)));
    EXPECT_FALSE(compare(moved, 60, Color4B::WHITE).none());
    engine::DrawList faded;
    faded.add(rectQuad(1, 0, 10, 10, Color4B(255, 0, 0, 254)));
    EXPECT_FALSE(compare(faded, 60, Color4B::WHITE).none());
    EXPECT_TRUE(compare(faded, 60, Color4B::WHITE).none());
    memo.forget();
    EXPECT_TRUE(compare(faded, 60, Color4B::WHITE).whole);  // after an expose
}

TEST(WindowFrame, AChangedFrameNamesWhereTheQuadsThatDifferWereAndAre) {
    const Size design(100, 100);
    const Color4B red(255, 0, 0, 255), blue(0, 0, 255, 255), green(0, 255, 0, 255);
    engine::DrawList before;
    before.add(rectQuad(0, 0, 100, 100, blue));   // background
    before.add(rectQuad(10, 10, 5, 5, red));      // moves
    before.add(rectQuad(50, 50, 10, 10, green));  // stays
    before.add(rectQuad(80, 80, 4, 4, red));      // changes colour
    engine::DrawList after;
    after.add(rectQuad(0, 0, 100, 100, blue));
    after.add(rectQuad(12, 10, 5, 5, red));
    after.add(rectQuad(50, 50, 10, 10, green));
    after.add(rectQuad(80, 80, 4, 4, blue));
    engine::FrameMemo memo;
    memo.compare(before, design, 100, 100, Color4B::BLACK);
    const engine::FrameChange& change = memo.compare(after, design, 100, 100, Color4B::BLACK);
    EXPECT_FALSE(change.whole);
    const std::vector<engine::Rect> want = {engine::Rect(10, 10, 5, 5), engine::Rect(12, 10, 5, 5),
                                            engine::Rect(80, 80, 4, 4), engine::Rect(80, 80, 4, 4)};
    EXPECT_EQ(change.areas, want);

    // A quad that comes in the middle: what lies between the common start and end.
    engine::DrawList more = after;
    engine::DrawList inserted;
    inserted.add(rectQuad(0, 0, 100, 100, blue));
    inserted.add(rectQuad(12, 10, 5, 5, red));
    inserted.add(rectQuad(30, 40, 6, 6, green));
    inserted.add(rectQuad(50, 50, 10, 10, green));
    inserted.add(rectQuad(80, 80, 4, 4, blue));
    EXPECT_EQ(memo.compare(inserted, design, 100, 100, Color4B::BLACK).areas,
              std::vector<engine::Rect>{engine::Rect(30, 40, 6, 6)});
    // And goes again.
    EXPECT_EQ(memo.compare(more, design, 100, 100, Color4B::BLACK).areas,
              std::vector<engine::Rect>{engine::Rect(30, 40, 6, 6)});
}

// A picture with clear borders (a cloud) that moves changes only the part of its quad that shows
// its inked texels, with a margin of eight texels for a filter reaching across their edge,
// however the quad shows the picture; an opaque picture changes all of its quad.
TEST(WindowFrame, AMovedPictureChangesOnlyWhereItIsInked) {
    // 40 x 40 texels, inked in columns 4 to 11 and rows 8 to 11 (rows from the top).
    std::vector<std::uint8_t> cloud(40 * 40 * 4, 255);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            if (!(x >= 4 && x <= 11 && y >= 8 && y <= 11)) cloud[(static_cast<std::size_t>(y) * 40 + x) * 4 + 3] = 0;
        }
    }
    engine::RefPtr<engine::Texture> inked(engine::Texture::createWithPixels(40, 40, cloud));
    engine::RefPtr<engine::Texture> opaque(
        engine::Texture::createWithPixels(40, 40, std::vector<std::uint8_t>(6400, 255)));
    struct Case {
        const char* what;
        const engine::Texture* picture;
        bool mirrored;  // shown with u from 1 to 0
        engine::Rect before, after;
    };
    // Texels 0 to 20 across (4 - 8 to 12 + 8) and 0 to 20 down: the left half of the quad, its
    // upper half (design y grows upwards).
    const Case cases[] = {
        {"inked", inked.get(), false, engine::Rect(100, 120, 20, 20), engine::Rect(102, 120, 20, 20)},
        {"inked, mirrored", inked.get(), true, engine::Rect(120, 120, 20, 20), engine::Rect(122, 120, 20, 20)},
        {"opaque", opaque.get(), false, engine::Rect(100, 100, 40, 40), engine::Rect(102, 100, 40, 40)},
    };
    for (const Case& c : cases) {
        const auto drawn = [&](float x) {
            engine::DrawList list;
            engine::Quad q = rectQuad(x, 100, 40, 40, Color4B::WHITE, c.picture);
            if (c.mirrored) std::swap(q.u0, q.u1);
            list.add(q);
            return list;
        };
        engine::FrameMemo memo;
        memo.compare(drawn(100), Size(300, 300), 300, 300, Color4B::BLACK);
        const engine::FrameChange& change = memo.compare(drawn(102), Size(300, 300), 300, 300, Color4B::BLACK);
        EXPECT_EQ(change.areas, (std::vector<engine::Rect>{c.before, c.after})) << c.what;
    }
}

TEST(DirtyRects, RectanglesThatTouchJoinOthersStayApartAndMostOfTheFrameIsTheWholeFrame) {
    struct Case {
        const char* what;
        std::vector<PixelRect> added;
        std::vector<PixelRect> want;
    };
    const std::vector<Case> cases = {
        {"apart", {{0, 0, 10, 10}, {50, 50, 10, 10}}, {{0, 0, 10, 10}, {50, 50, 10, 10}}},
        {"overlapping", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 15, 15}}},
        {"sharing an edge", {{0, 0, 10, 10}, {10, 0, 10, 10}}, {{0, 0, 20, 10}}},
        {"a union reaching a third", {{0, 0, 10, 10}, {40, 0, 10, 10}, {5, 0, 40, 5}}, {{0, 0, 50, 10}}},
        {"cut to the frame", {{-5, 90, 10, 20}}, {{0, 90, 5, 10}}},
        {"empty or outside", {{10, 10, 0, 5}, {200, 0, 5, 5}}, {}},
        {"most of the frame", {{0, 0, 100, 30}, {0, 40, 100, 31}}, {{0, 0, 100, 100}}},
        // Past three: the two whose union wastes least (the two near the top left) join.
        {"more than the most",
         {{0, 0, 10, 10}, {12, 0, 10, 10}, {80, 80, 10, 10}, {0, 80, 10, 10}},
         {{80, 80, 10, 10}, {0, 80, 10, 10}, {0, 0, 22, 10}}},
    };
    for (const Case& c : cases) {
        engine::DirtyRects dirty(100, 100, 3);
        for (const PixelRect& r : c.added) dirty.add(r);
        EXPECT_EQ(dirty.rects(), c.want) << c.what;
    }
    engine::DirtyRects whole(100, 100, 3);
    whole.addWholeFrame();
    EXPECT_TRUE(whole.wholeFrame());
    EXPECT_EQ(whole.area(), 10000);
    whole.add({0, 0, 5, 5});
    EXPECT_EQ(whole.rects().size(), 1u);
}

TEST(WindowFrame, TheBarsTakeTheColourOfTheTopmostOpaqueQuadCoveringTheDesignArea) {
    const Size design(100, 200);
    const Color4B fallback(1, 2, 3, 255);
    engine::DrawList none;
    none.add(rectQuad(10, 10, 20, 20, Color4B(255, 0, 0, 255)));
    EXPECT_EQ(engine::letterboxColour(none, design, fallback), fallback);

    engine::DrawList layered;
    layered.add(rectQuad(0, 0, 100, 200, Color4B(0, 0, 255, 255)));  // a background colour
    layered.add(rectQuad(0, 0, 100, 200, Color4B(0, 255, 0, 255)));  // a later one over it
    layered.add(rectQuad(0, 0, 100, 200, Color4B(0, 0, 0, 128)));    // a dimmer is no background
    layered.add(rectQuad(20, 20, 40, 40, Color4B(255, 0, 0, 255)));  // nor is a small quad
    EXPECT_EQ(engine::letterboxColour(layered, design, fallback), Color4B(0, 255, 0, 255));
}

TEST(WindowFrame, APicturesBarColourIsTheMeanOfItsEdgesTintedAsDrawn) {
    // 4 x 4: a red border round a white middle, and a tint that halves green and blue.
    std::vector<std::uint8_t> px(4 * 4 * 4, 255);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            if (x == 0 || x == 3 || y == 0 || y == 3) {
                std::uint8_t* p = &px[static_cast<std::size_t>(y * 4 + x) * 4];
                p[1] = p[2] = 0;
            }
        }
    }
    engine::RefPtr<engine::Texture> picture(engine::Texture::createWithPixels(4, 4, std::move(px)));
    engine::DrawList list;
    list.add(rectQuad(0, 0, 100, 200, Color4B(255, 128, 128, 255), picture.get()));
    EXPECT_EQ(engine::letterboxColour(list, Size(100, 200), Color4B::BLACK), Color4B(255, 0, 0, 255));
    engine::AutoreleasePool::current().clear();
}

class WindowFrameFileTest : public rendertest::RenderFixture {};

// A background the card holds has given its pixels back: the bars take its colour without
// keeping them decoded (a window would otherwise hold every background it showed, or decode one
// each frame), and a different part of the same picture or a different tint still tells its own.
TEST_F(WindowFrameFileTest, TheBarsOfAPictureFromAFileLeaveItWithoutItsPixels) {
    // Red left half, blue right half.
    writePicture("halves.png", 4, 4, [](int x, int) {
        return x < 2 ? rendertest::Pixel{255, 0, 0, 255} : rendertest::Pixel{0, 0, 255, 255};
    });
    engine::RefPtr<engine::Texture> picture(engine::Texture::createWithFile(folder + "/halves.png"));
    ASSERT_TRUE(picture);
    struct Case {
        const char* what;
        float u1;
        Color4B tint, want;
    };
    const Case cases[] = {
        // The edges of all of it: as many red texels as blue ones.
        {"all of it", 1.0f, Color4B(255, 255, 255, 255), Color4B(128, 0, 128, 255)},
        {"all of it again", 1.0f, Color4B(255, 255, 255, 255), Color4B(128, 0, 128, 255)},
        {"tinted", 1.0f, Color4B(255, 255, 0, 255), Color4B(128, 0, 0, 255)},
        {"its left half", 0.45f, Color4B(255, 255, 255, 255), Color4B(255, 0, 0, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::DrawList list;
        engine::Quad q = rectQuad(0, 0, 100, 200, c.tint, picture.get());
        q.u1 = c.u1;
        list.add(q);
        EXPECT_EQ(engine::letterboxColour(list, Size(100, 200), Color4B::BLACK), c.want);
        EXPECT_FALSE(picture->holdsPixels());
    }
    // A picture that holds its pixels (our rasteriser draws from them) keeps them.
    picture->getPixels();
    engine::DrawList list;
    list.add(rectQuad(0, 0, 100, 200, Color4B(255, 255, 255, 255), picture.get()));
    engine::letterboxColour(list, Size(100, 200), Color4B::BLACK);
    EXPECT_TRUE(picture->holdsPixels());
}

TEST(WindowFrame, AnotherPictureInTheSameQuadIsAChange) {
    engine::RefPtr<engine::Texture> a(engine::Texture::createPlaceholder(4, 4));
    engine::RefPtr<engine::Texture> b(engine::Texture::createPlaceholder(4, 4));
    engine::FrameMemo memo;
    engine::DrawList first, second;
    first.add(rectQuad(0, 0, 10, 10, Color4B::WHITE, a.get()));
    second.add(rectQuad(0, 0, 10, 10, Color4B::WHITE, b.get()));
    EXPECT_TRUE(memo.compare(first, Size(10, 10), 10, 10, Color4B::BLACK).whole);
    EXPECT_EQ(memo.compare(second, Size(10, 10), 10, 10, Color4B::BLACK).areas.size(), 2u);
    engine::AutoreleasePool::current().clear();
}

TEST(WindowFrame, APictureThatChangedInPlaceIsAChangeOfEveryQuadDrawnFromIt) {
    engine::GlyphAtlas atlas(64);
    const std::vector<std::uint8_t> coverage(8 * 8, 255);
    const engine::GlyphAtlas::Spot first = atlas.add(8, 8, coverage.data(), 8);
    ASSERT_NE(first.page, nullptr);
    engine::DrawList list;
    list.add(rectQuad(0, 0, 10, 10, Color4B::WHITE, first.page));
    engine::FrameMemo memo;
    memo.compare(list, Size(10, 10), 10, 10, Color4B::BLACK);
    EXPECT_TRUE(memo.compare(list, Size(10, 10), 10, 10, Color4B::BLACK).none());
    // Another glyph on the same page: the quad is the same, what it samples may not be.
    ASSERT_EQ(atlas.add(8, 8, coverage.data(), 8).page, first.page);
    EXPECT_EQ(memo.compare(list, Size(10, 10), 10, 10, Color4B::BLACK).areas.size(), 2u);
    atlas.clear();
}

TEST(AtlasPacker, PicturesShareShelvesOfTheirHeightAndNeverOverlap) {
    engine::AtlasPacker packer(64, 64);
    const auto a = packer.insert(30, 16);
    const auto b = packer.insert(30, 14);  // fits on the same 16-high shelf
    const auto c = packer.insert(10, 40);  // far taller: a new shelf below
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(a->x, 0);
    EXPECT_EQ(a->y, 0);
    EXPECT_EQ(b->x, 30);
    EXPECT_EQ(b->y, 0);
    EXPECT_EQ(c->x, 0);
    EXPECT_EQ(c->y, 16);
    EXPECT_FALSE(packer.insert(65, 1));   // wider than the page
    EXPECT_FALSE(packer.insert(0, 5));    // empty
    EXPECT_FALSE(packer.insert(60, 20));  // no shelf and no height left
    packer.reset();
    const auto again = packer.insert(60, 20);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->y, 0);
}

}  // namespace
