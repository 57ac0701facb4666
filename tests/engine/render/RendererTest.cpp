// The off-screen renderer: design coordinates onto pixels, draw order, tint and blending,
// rotated geometry, uploads keyed by texture, reading back and saving PNGs.
#include "engine/render/Renderer.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include "RenderTestSupport.h"
#include "engine/render/text/GlyphAtlas.h"

namespace {

using engine::Color4B;
using engine::Quad;
using engine::Vec2;
using rendertest::Frame;
using rendertest::Pixel;

using rendertest::rectQuad;

// Every case runs on both drawing paths: our off-screen rasteriser and SDL's renderer (the
// code a window draws with), which must agree on where and how everything lands.
enum class Path { Software, ThroughSdl };

// Fixture for cases run once per drawing path: GetParam() picks the renderer in make(), and the
// case itself never asks which one it got. The renderer member is destroyed with the fixture
// object, so it outlives TearDown(), which clears the autorelease pool and the engine's caches
// first.
class RendererTest : public rendertest::RenderFixture, public ::testing::WithParamInterface<Path> {
protected:
    // Gives null when the size is refused, as 0 x 10 is, so callers check the result before using
    // it.
    std::unique_ptr<engine::Renderer> make(int w, int h) {
        return GetParam() == Path::Software ? engine::Renderer::createOffscreen(w, h)
                                            : engine::Renderer::createOffscreenThroughSdl(w, h);
    }

    // Unlike the inherited draw(), this takes a ready list and leaves the renderer in the member,
    // so a case can go on to save from it. Each call replaces the renderer, and with it whatever
    // the old one had uploaded; cases about repeated drawing therefore call make() once and render
    // on it directly.
    Frame render(const engine::DrawList& list, int w, int h, engine::Size design = {},
                 Color4B clear = Color4B(0, 0, 0, 255)) {
        renderer = make(w, h);
        if (!renderer) {
            ADD_FAILURE() << "no renderer";
            // An empty frame is 0 x 0, so a later atPixel() on it reports a failure instead of
            // reading outside the buffer.
            return {};
        }
        // A design without a width means one design point per pixel. The same size goes into the
        // Frame, so at() maps points the way the picture was drawn.
        if (design.width <= 0) design = engine::Size(static_cast<float>(w), static_cast<float>(h));
        renderer->setDesignViewport(design);
        renderer->render(list, clear);
        std::vector<std::uint8_t> rgba;
        int rw = 0, rh = 0;
        EXPECT_TRUE(renderer->readPixels(rgba, rw, rh));
        return Frame(std::move(rgba), rw, rh, design);
    }

    // A texture of the four quadrants: top left red, top right green, bottom left blue,
    // bottom right yellow.
    engine::Texture* quadrants(int size) {
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(size) * size * 4);
        for (int y = 0; y < size; ++y) {
            for (int x = 0; x < size; ++x) {
                // Rows count from the top. With size 8, columns 0 to 3 are left and rows 0 to 3
                // are top.
                const bool right = x >= size / 2, bottom = y >= size / 2;
                const Pixel p = !bottom ? (right ? rendertest::kGreen : rendertest::kRed)
                                        : (right ? rendertest::kYellow : rendertest::kBlue);
                const std::size_t i = (static_cast<std::size_t>(y) * size + x) * 4;
                rgba[i] = p.r, rgba[i + 1] = p.g, rgba[i + 2] = p.b, rgba[i + 3] = p.a;
            }
        }
        // The texture belongs to the autorelease pool, so the pointer is good until the pool is
        // cleared; a case that clears it earlier must not draw from it again.
        return engine::Texture::createWithPixels(size, size, std::move(rgba));
    }

    std::unique_ptr<engine::Renderer> renderer;
};

TEST_P(RendererTest, OffscreenTargetHasTheAskedPixelSizeAndRefusesAnEmptyOne) {
    auto r = make(37, 21);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->pixelWidth(), 37);
    EXPECT_EQ(r->pixelHeight(), 21);
    EXPECT_FALSE(make(0, 10));
    // Exactly one line: the refused size logs once and the good one adds nothing with this prefix.
    EXPECT_EQ(logLinesStartingWith("renderer: cannot make").size(), 1u);
}

TEST_P(RendererTest, ClearsToTheColourAndPlacesDesignOriginAtTheBottomLeft) {
    engine::DrawList list;
    list.add(rectQuad(0, 0, 10, 10, Color4B(255, 0, 0, 255)));
    const Frame f = render(list, 40, 30, {}, Color4B(0, 0, 255, 255));
    // At one pixel a point the quad covers columns 0 to 9 and, of 30 rows, rows 20 to 29. Column
    // 12 in the same row is therefore just past its right edge.
    EXPECT_EQ(f.atPixel(2, 27), rendertest::kRed);  // bottom left in pixel rows from the top
    EXPECT_EQ(f.atPixel(2, 2), rendertest::kBlue);  // top left is the clear colour
    EXPECT_EQ(f.atPixel(12, 27), rendertest::kBlue);
}

TEST_P(RendererTest, ScalesTheDesignViewportOntoTheWholeTarget) {
    // 200 x 100 design points onto 100 x 50 pixels: every point is half a pixel.
    engine::DrawList list;
    list.add(rectQuad(100, 50, 100, 50, Color4B(0, 255, 0, 255)));
    // The quad lands on columns 50 to 99 and rows 0 to 24, so (45, 12) lies left of it and (75,
    // 30) below it.
    const Frame f = render(list, 100, 50, engine::Size(200, 100));
    EXPECT_EQ(f.atPixel(75, 12), rendertest::kGreen);  // top right quarter
    EXPECT_EQ(f.atPixel(45, 12), rendertest::kBlack);
    EXPECT_EQ(f.atPixel(75, 30), rendertest::kBlack);
}

TEST_P(RendererTest, DrawsTexturesUprightWithVFromTheTopOfThePicture) {
    engine::DrawList list;
    // The quad spans 10 to 50 both ways with its middle at 30, so each checked point is well
    // inside one quadrant, away from texels a filter could mix.
    list.add(rectQuad(10, 10, 40, 40, Color4B(255, 255, 255, 255), quadrants(8)));
    const Frame f = render(list, 60, 60);
    EXPECT_EQ(f.at(20, 40), rendertest::kRed);
    EXPECT_EQ(f.at(40, 40), rendertest::kGreen);
    EXPECT_EQ(f.at(20, 20), rendertest::kBlue);
    EXPECT_EQ(f.at(40, 20), rendertest::kYellow);
    EXPECT_EQ(f.at(5, 5), rendertest::kBlack);
}

TEST_P(RendererTest, SwappedTextureCoordinatesMirrorThePicture) {
    Quad q = rectQuad(10, 10, 40, 40, Color4B(255, 255, 255, 255), quadrants(8));
    // The left edge now samples the picture's right side. v is untouched, so red and green change
    // places within the top half.
    q.u0 = 1;
    q.u1 = 0;
    engine::DrawList list;
    list.add(q);
    const Frame f = render(list, 60, 60);
    EXPECT_EQ(f.at(20, 40), rendertest::kGreen);
    EXPECT_EQ(f.at(40, 40), rendertest::kRed);
}

TEST_P(RendererTest, LaterQuadsCoverEarlierOnesAcrossTextureChanges) {
    engine::Texture* tex = quadrants(4);
    engine::DrawList list;
    // The order is picture, solid, same picture. A renderer that gathered quads by texture would
    // draw the third along with the first, under the solid, and (25, 25) would come out cyan
    // instead of blue.
    list.add(rectQuad(0, 0, 30, 30, Color4B(255, 255, 255, 255), tex));    // picture
    list.add(rectQuad(10, 10, 30, 30, Color4B(0, 255, 255, 255)));         // solid over it
    list.add(rectQuad(20, 20, 30, 30, Color4B(255, 255, 255, 255), tex));  // picture again on top
    const Frame f = render(list, 60, 60);
    EXPECT_EQ(f.at(5, 5), rendertest::kBlue);            // first picture, bottom left
    EXPECT_EQ(f.at(15, 15), (Pixel{0, 255, 255, 255}));  // solid above it
    EXPECT_EQ(f.at(25, 25), rendertest::kBlue);          // last picture above the solid
    EXPECT_EQ(f.at(45, 45), rendertest::kGreen);
}

TEST_P(RendererTest, TintMultipliesThePictureAndOpacityBlendsOverWhatIsBelow) {
    std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    engine::Texture* tex = engine::Texture::createWithPixels(4, 4, white);
    engine::DrawList list;
    list.add(rectQuad(0, 0, 20, 20, Color4B(255, 128, 0, 255), tex));
    list.add(rectQuad(20, 0, 20, 20, Color4B(255, 255, 255, 128), tex));
    list.add(rectQuad(40, 0, 20, 20, Color4B(0, 0, 255, 64)));
    const Frame f = render(list, 60, 20, {}, Color4B(0, 0, 0, 255));
    // The expected values follow from source times alpha plus background times the rest: white at
    // 128 over black gives 128, blue at 64 gives 64, and the opaque target keeps alpha 255. near()
    // allows two steps a channel for rounding.
    EXPECT_TRUE(rendertest::near(f.at(10, 10), Pixel{255, 128, 0, 255})) << f.at(10, 10);
    EXPECT_TRUE(rendertest::near(f.at(30, 10), Pixel{128, 128, 128, 255})) << f.at(30, 10);
    EXPECT_TRUE(rendertest::near(f.at(50, 10), Pixel{0, 0, 64, 255})) << f.at(50, 10);
}

TEST_P(RendererTest, PerPixelAlphaOfAPictureShowsTheBackgroundThrough) {
    // Left half opaque red, right half fully transparent.
    std::vector<std::uint8_t> rgba(4 * 2 * 4, 0);
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            const std::size_t i = (static_cast<std::size_t>(y) * 4 + x) * 4;
            // Columns 2 and 3 keep the zeros they were filled with, alpha included.
            rgba[i] = 255, rgba[i + 3] = 255;
        }
    }
    engine::DrawList list;
    list.add(rectQuad(0, 0, 40, 20, Color4B(255, 255, 255, 255), engine::Texture::createWithPixels(4, 2, rgba)));
    const Frame f = render(list, 40, 20, {}, Color4B(0, 255, 0, 255));
    // A texel is 10 pixels wide here, so the samples at 10 and 30 are each 10 pixels from the seam
    // at 20, far enough for an exact comparison.
    EXPECT_EQ(f.at(10, 10), rendertest::kRed);
    EXPECT_EQ(f.at(30, 10), rendertest::kGreen);
}

TEST_P(RendererTest, DrawsRotatedGeometryAsTrianglesNotItsBoundingBox) {
    // A diamond: a square turned by 45 degrees around (50, 50).
    Quad q;
    // Corners run anticlockwise as in rectQuad(), here from the bottom one. A point is inside when
    // its distances from 50 in x and y add up to at most 30: (50, 25) gives 25, (24, 24) gives 52.
    q.corners[0] = {50, 20};
    q.corners[1] = {80, 50};
    q.corners[2] = {50, 80};
    q.corners[3] = {20, 50};
    q.color = Color4B(255, 255, 0, 255);
    engine::DrawList list;
    list.add(q);
    const Frame f = render(list, 100, 100);
    EXPECT_EQ(f.at(50, 50), rendertest::kYellow);
    EXPECT_EQ(f.at(50, 25), rendertest::kYellow);
    EXPECT_EQ(f.at(24, 24), rendertest::kBlack);  // a corner of the bounding box stays empty
    EXPECT_EQ(f.at(76, 76), rendertest::kBlack);
}

TEST_P(RendererTest, ATextureFreedAndAnotherMadeInItsPlaceIsUploadedAfresh) {
    // One renderer serves both draws, because the point is what it remembers of the first texture
    // when the second arrives.
    renderer = make(10, 10);
    ASSERT_TRUE(renderer);
    auto drawOnce = [&](std::uint8_t r, std::uint8_t g) {
        std::vector<std::uint8_t> rgba = {r, g, 0, 255};
        engine::Texture* tex = engine::Texture::createWithPixels(1, 1, rgba);
        engine::DrawList list;
        list.add(rectQuad(0, 0, 10, 10, Color4B(255, 255, 255, 255), tex));
        renderer->render(list, Color4B(0, 0, 0, 255));
        engine::AutoreleasePool::current().clear();  // frees the texture; a new one may reuse its memory
        std::vector<std::uint8_t> out;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer->readPixels(out, w, h));
        // The first four bytes are the top left pixel, which the quad covers along with the rest
        // of the target.
        return Pixel{out[0], out[1], out[2], out[3]};
    };
    EXPECT_EQ(drawOnce(255, 0), rendertest::kRed);
    // An upload looked up by the texture's address alone could show red again here.
    EXPECT_EQ(drawOnce(0, 255), rendertest::kGreen);
}

TEST_P(RendererTest, APictureThatChangesInPlaceShowsWhatItTookAfterItWasFirstDrawn) {
    renderer = make(20, 10);
    ASSERT_TRUE(renderer);
    engine::GlyphAtlas atlas(64);
    const std::vector<std::uint8_t> ink(6 * 6, 255);
    // The glyph's spot without its transparent frame, over a 10 x 10 square.
    auto drawn = [](const engine::GlyphAtlas::Spot& spot, float x) {
        // Texel positions become u and v by dividing by the page's side. A spot at texel 0 has its
        // frame at 0 and its ink in 1 to 6, so u runs from 1/64 to 7/64.
        const float page = 64;
        engine::Quad q = rectQuad(x, 0, 10, 10, Color4B(255, 255, 255, 255), spot.page);
        q.u0 = static_cast<float>(spot.texels.x + 1) / page;
        q.v0 = static_cast<float>(spot.texels.y + 1) / page;
        q.u1 = static_cast<float>(spot.texels.x + 7) / page;
        q.v1 = static_cast<float>(spot.texels.y + 7) / page;
        return q;
    };
    const engine::GlyphAtlas::Spot first = atlas.add(6, 6, ink.data(), 6);
    engine::DrawList list;
    list.add(drawn(first, 0));
    // This draw makes the renderer take up the page while the second glyph's place is still
    // without ink; without it there would be no old copy to go stale.
    renderer->render(list, Color4B(0, 0, 0, 255));
    const engine::GlyphAtlas::Spot second = atlas.add(6, 6, ink.data(), 6);
    // On a different page the second glyph would simply be a new texture, and the case would prove
    // nothing.
    ASSERT_EQ(second.page, first.page);
    list.add(drawn(second, 10));
    renderer->render(list, Color4B(0, 0, 0, 255));
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    ASSERT_TRUE(renderer->readPixels(rgba, w, h));
    const Frame frame(std::move(rgba), w, h, engine::Size(20, 10));
    EXPECT_EQ(frame.at(5, 5), rendertest::kWhite);
    EXPECT_EQ(frame.at(15, 5), rendertest::kWhite);  // the page's new glyph, not its old texels
}

TEST_P(RendererTest, SavesWhatItDrewAsAPngWithAlpha) {
    engine::DrawList list;
    list.add(rectQuad(0, 0, 8, 4, Color4B(255, 0, 0, 255)));
    const Frame f = render(list, 8, 8, {}, Color4B(0, 0, 0, 0));
    const std::string path = folder + "/shot.png";
    ASSERT_TRUE(renderer->savePng(path));
    engine::Texture* back = engine::Texture::createWithFile(path);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getWidth(), 8);
    EXPECT_EQ(back->getHeight(), 8);
    // Every byte must match, so size, row order and the colour and alpha of each pixel all have to
    // survive saving and loading.
    EXPECT_EQ(back->getPixels(), f.bytes());
    EXPECT_EQ(f.atPixel(0, 0).a, 0);  // the transparent clear survived the round trip
    EXPECT_EQ(f.atPixel(0, 7), rendertest::kRed);
}

TEST_P(RendererTest, AFailedSaveIsOneLogLineAndLeavesNoPartialFile) {
    engine::DrawList list;
    // Only the renderer this leaves in the member is wanted; the frame is dropped.
    render(list, 4, 4);
    // The folder is never created, so the file cannot be opened for writing.
    EXPECT_FALSE(renderer->savePng(folder + "/missing-folder/shot.png"));
    EXPECT_EQ(logLinesStartingWith("renderer: cannot write").size(), 1u);
    struct stat st {};
    EXPECT_NE(::stat((folder + "/missing-folder/shot.png.part").c_str(), &st), 0);
}

TEST_P(RendererTest, AnEmptyListShowsOnlyTheClearColour) {
    engine::DrawList list;
    const Frame f = render(list, 6, 6, {}, Color4B(10, 20, 30, 40));
    for (int y = 0; y < 6; ++y) {
        // The clear colour must arrive as given, with its alpha neither blended nor multiplied
        // into the colour. ASSERT stops at the first wrong pixel instead of reporting all 36.
        for (int x = 0; x < 6; ++x) ASSERT_EQ(f.atPixel(x, y), (Pixel{10, 20, 30, 40}));
    }
}

INSTANTIATE_TEST_SUITE_P(BothPaths, RendererTest, ::testing::Values(Path::Software, Path::ThroughSdl),
                         [](const ::testing::TestParamInfo<Path>& info) {
                             // The name becomes the end of each test's name, so it must be unique
                             // and made of letters, digits or underscores. Here and in make()
                             // anything but Software counts as ThroughSdl; a third path needs both
                             // places changed.
                             return info.param == Path::Software ? "Software" : "ThroughSdl";
                         });

}  // namespace
