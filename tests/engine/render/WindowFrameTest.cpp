// Where the design area sits in a window of any size, which colour fills the bars, when a frame
// counts as unchanged, and how atlas pages are filled.
#include "engine/render/WindowFrame.h"

#include <gtest/gtest.h>

#include <vector>

#include "RenderTestSupport.h"
#include "engine/base/Ref.h"
#include "engine/render/AtlasPacker.h"

namespace {

using engine::Color4B;
using engine::PixelRect;
using engine::Size;

using rendertest::rectQuad;

TEST(WindowFrame, TheDesignAreaKeepsItsShapeCentredInAnyWindow) {
    struct Case {
        int outW, outH;
        PixelRect want;
    };
    const Size phone(1080, 1920);
    for (const Case& c : {Case{540, 960, {0, 0, 540, 960}},      // the same shape: all of it
                          Case{1280, 960, {370, 0, 540, 960}},   // wider: bars left and right
                          Case{540, 1200, {0, 120, 540, 960}},   // taller: bars above and below
                          Case{1080, 1920, {0, 0, 1080, 1920}},  // twice the pixels (high density)
                          Case{0, 0, {0, 0, 0, 0}}}) {
        EXPECT_EQ(engine::fitDesignInto(phone, c.outW, c.outH), c.want) << c.outW << "x" << c.outH;
    }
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

TEST(WindowFrame, AFrameIsUnchangedOnlyWhenQuadsTexturesColoursAndSizesAllMatch) {
    engine::FrameMemo memo;
    engine::DrawList list;
    list.add(rectQuad(0, 0, 10, 10, Color4B(255, 0, 0, 255)));
    const Size design(100, 100);
    EXPECT_TRUE(memo.changed(list, design, 50, 50, Color4B::BLACK));   // the first frame
    EXPECT_FALSE(memo.changed(list, design, 50, 50, Color4B::BLACK));  // the same again
    EXPECT_TRUE(memo.changed(list, design, 60, 50, Color4B::BLACK));   // the window grew
    EXPECT_TRUE(memo.changed(list, design, 60, 50, Color4B::WHITE));   // another clear colour
    engine::DrawList moved;
    moved.add(rectQuad(1, 0, 10, 10, Color4B(255, 0, 0, 255)));
    EXPECT_TRUE(memo.changed(moved, design, 60, 50, Color4B::WHITE));
    engine::DrawList faded;
    faded.add(rectQuad(1, 0, 10, 10, Color4B(255, 0, 0, 254)));
    EXPECT_TRUE(memo.changed(faded, design, 60, 50, Color4B::WHITE));
    EXPECT_FALSE(memo.changed(faded, design, 60, 50, Color4B::WHITE));
    memo.forget();
    EXPECT_TRUE(memo.changed(faded, design, 60, 50, Color4B::WHITE));  // after an expose
}

TEST(WindowFrame, AnotherPictureInTheSameQuadIsAChange) {
    engine::RefPtr<engine::Texture> a(engine::Texture::createPlaceholder(4, 4));
    engine::RefPtr<engine::Texture> b(engine::Texture::createPlaceholder(4, 4));
    engine::FrameMemo memo;
    engine::DrawList first, second;
    first.add(rectQuad(0, 0, 10, 10, Color4B::WHITE, a.get()));
    second.add(rectQuad(0, 0, 10, 10, Color4B::WHITE, b.get()));
    EXPECT_TRUE(memo.changed(first, Size(10, 10), 10, 10, Color4B::BLACK));
    EXPECT_TRUE(memo.changed(second, Size(10, 10), 10, 10, Color4B::BLACK));
    engine::AutoreleasePool::current().clear();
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
