// The window's renderer on SDL's windowless video driver: the frame drawn by our rasteriser at
// the window's pixel size reaches the window unchanged, follows a change of that size, and
// nothing can be read back before a frame exists.
#include "engine/render/Renderer.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "tests/engine/render/RenderTestSupport.h"

namespace {

using engine::Color4B;
using rendertest::Pixel;

using rendertest::rectQuad;

// Red lower-left quarter, blue upper-right quarter, half-transparent white over the middle, on
// a 120 x 80 design area.
engine::DrawList quarters() {
    engine::DrawList list;
    list.add(rectQuad(0, 0, 60, 40, Color4B(255, 0, 0, 255)));
    list.add(rectQuad(60, 40, 60, 40, Color4B(0, 0, 255, 255)));
    list.add(rectQuad(50, 30, 20, 20, Color4B(255, 255, 255, 128)));
    return list;
}

class WindowRendererTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = SDL_CreateWindow("window renderer", 0, 0, 60, 40, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        renderer = engine::Renderer::createForWindow(window);
        ASSERT_TRUE(renderer);
        renderer->setDesignViewport(engine::Size(120, 80));
    }
    void TearDown() override {
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        ::unsetenv("SDL_VIDEODRIVER");
        RenderFixture::TearDown();
    }

    // What the window shows, as RGBA rows from the top.
    rendertest::Frame shown() {
        SDL_Surface* surface = SDL_GetWindowSurface(window);
        if (!surface) {
            ADD_FAILURE() << "no window surface: " << SDL_GetError();
            return {};
        }
        SDL_Surface* rgba = SDL_ConvertSurfaceFormat(surface, SDL_PIXELFORMAT_RGBA32, 0);
        if (!rgba) {
            ADD_FAILURE() << SDL_GetError();
            return {};
        }
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(rgba->w) * rgba->h * 4);
        for (int y = 0; y < rgba->h; ++y) {
            const auto* row =
                static_cast<const std::uint8_t*>(rgba->pixels) + static_cast<std::ptrdiff_t>(y) * rgba->pitch;
            std::copy(row, row + rgba->w * 4, bytes.begin() + static_cast<std::ptrdiff_t>(y) * rgba->w * 4);
        }
        rendertest::Frame frame(std::move(bytes), rgba->w, rgba->h, engine::Size(120, 80));
        SDL_FreeSurface(rgba);
        return frame;
    }

    rendertest::Frame readBack() {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        EXPECT_TRUE(renderer->readPixels(rgba, w, h));
        return rendertest::Frame(std::move(rgba), w, h, engine::Size(120, 80));
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
};

TEST_F(WindowRendererTest, TheWindowShowsTheFrameOurRasteriserDrewPixelForPixel) {
    renderer->render(quarters(), Color4B(0, 128, 0, 255));
    renderer->present();
    const rendertest::Frame frame = readBack();
    ASSERT_EQ(frame.width(), 60);
    ASSERT_EQ(frame.height(), 40);
    EXPECT_EQ(frame.at(10, 10), rendertest::kRed);
    EXPECT_EQ(frame.at(110, 70), rendertest::kBlue);
    EXPECT_EQ(frame.at(10, 70), (Pixel{0, 128, 0, 255}));
    EXPECT_TRUE(rendertest::near(frame.at(55, 35), Pixel{255, 128, 128, 255})) << frame.at(55, 35);

    const rendertest::Frame window = shown();
    ASSERT_EQ(window.width(), frame.width());
    ASSERT_EQ(window.height(), frame.height());
    for (int y = 0; y < frame.height(); ++y) {
        for (int x = 0; x < frame.width(); ++x) {
            const Pixel got = window.atPixel(x, y), want = frame.atPixel(x, y);
            // The window has no alpha of its own; the colour is what must match.
            ASSERT_TRUE(got.r == want.r && got.g == want.g && got.b == want.b)
                << "at " << x << "," << y << ": window " << got << ", frame " << want;
        }
    }
}

TEST_F(WindowRendererTest, TheFrameFollowsTheWindowsPixelSize) {
    renderer->render(quarters(), Color4B(0, 0, 0, 255));
    renderer->present();
    SDL_SetWindowSize(window, 90, 60);
    renderer->render(quarters(), Color4B(0, 0, 0, 255));
    renderer->present();
    EXPECT_EQ(renderer->pixelWidth(), 90);
    EXPECT_EQ(renderer->pixelHeight(), 60);
    const rendertest::Frame frame = readBack();
    ASSERT_EQ(frame.width(), 90);
    ASSERT_EQ(frame.height(), 60);
    // Still the same design area on the whole window: the red quarter ends at the middle.
    EXPECT_EQ(frame.atPixel(44, 59), rendertest::kRed);
    EXPECT_EQ(frame.atPixel(46, 59), rendertest::kBlack);
    EXPECT_EQ(frame.atPixel(89, 0), rendertest::kBlue);
    const rendertest::Frame window = shown();
    EXPECT_EQ(window.width(), 90);
    EXPECT_EQ(window.atPixel(89, 0).b, 255);
}

TEST_F(WindowRendererTest, NothingCanBeReadBackBeforeTheFirstFrame) {
    std::vector<std::uint8_t> rgba{1, 2, 3};
    int w = -1, h = -1;
    EXPECT_FALSE(renderer->readPixels(rgba, w, h));
    EXPECT_TRUE(rgba.empty());
    EXPECT_EQ(w, 0);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(logLinesStartingWith("renderer: nothing drawn in the window yet").size(), 1u);
    EXPECT_FALSE(renderer->savePng(folder + "/early.png"));
}

}  // namespace
