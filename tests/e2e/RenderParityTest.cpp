// Both drawing paths draw the same picture: every screen of the real game, in every theme, in
// English and in Chinese, drawn once by our software rasteriser and once on the graphics card
// (under Xvfb that is Mesa's software OpenGL), and compared pixel by pixel. The card filters
// linearly where the rasteriser picks the nearest texel, so edges may differ a little; a missing
// picture, a wrong place on an atlas page, a wrong blend or a shifted quad differs a lot.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/render/gpu/GpuRenderer.h"
#include "engine/render/gpu/UploadBudget.h"
#include "engine/render/image/PngFile.h"
#include "engine/render/text/FontCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "tests/engine/render/RenderTestSupport.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/ScriptRunner.h"

// Last: it brings in X11's headers and their macros.
#include <SDL_syswm.h>
#include <X11/Xutil.h>

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
constexpr int kMovingFrames = 40;

struct Screen {
    const char* name;
    const char* script;  // after the theme, the language and the launch
};

// Nine squares of nine fill the board without a line; the tenth has nowhere to go (every deal
// at 15:20:00 is three squares of nine).
const char* const kGameOver =
    "press normalBtn\npress playBtn\nwait 0.3\n"
    "place 0 0 0\nplace 0 0 3\nclock 2026-03-05 15:20:00\nplace 0 0 6\nplace 0 3 0\nplace 0 3 3\n"
    "clock 2026-03-05 15:20:00\nplace 0 3 6\nplace 0 6 0\nplace 0 6 3\nclock 2026-03-05 15:20:00\n"
    "place 0 6 6\nwait 1.5\n";

const Screen kScreens[] = {
    {"MainMenu", "wait 0.5\n"},
    {"Settings", "press clickSetBtn\nwait 0.6\n"},
    {"NormalGame", "press normalBtn\npress playBtn\nwait 0.3\nplace 0 0 0\nplace 1 4 4\nwait 0.2\n"},
    {"DifficultGame", "press difficultBtn\npress playBtn\nwait 0.5\n"},
    {"FunnyGame", "press funnyBtn\npress playBtn\nwait 0.5\n"},
    {"PauseLayer", "press normalBtn\npress playBtn\nwait 0.3\npress pauseBtn\nwait 0.6\n"},
    {"LeaveDialog", "press normalBtn\npress playBtn\nwait 0.3\npress backhomeBtn\nwait 0.3\n"},
    {"GameOver", kGameOver},
};

const char* const kThemes[] = {"Night", "Day", "Forest", "Snow", "Sunset"};

struct Difference {
    double meanPerChannel = 0;  // mean absolute difference of R, G and B, 0 to 255
    double farPixelShare = 0;   // share of pixels with a channel more than 64 apart
};

Difference compare(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
    Difference d;
    const std::size_t pixels = a.size() / 4;
    std::uint64_t sum = 0, far = 0;
    for (std::size_t i = 0; i < a.size(); i += 4) {
        int largest = 0;
        for (int c = 0; c < 3; ++c) {
            const int diff = std::abs(static_cast<int>(a[i + c]) - static_cast<int>(b[i + c]));
            sum += static_cast<std::uint64_t>(diff);
            largest = std::max(largest, diff);
        }
        if (largest > 64) ++far;
    }
    d.meanPerChannel = static_cast<double>(sum) / static_cast<double>(pixels * 3);
    d.farPixelShare = static_cast<double>(far) / static_cast<double>(pixels);
    return d;
}

// SDL's video and the graphics card's renderer live for the whole program: starting x11 again
// after quitting it is not reliable, and both suites below share them.
class GraphicsCard : public ::testing::Environment {
public:
    static std::unique_ptr<engine::Renderer>& gpu() {
        static std::unique_ptr<engine::Renderer> renderer;
        return renderer;
    }
    void SetUp() override {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            std::fprintf(stderr, "no video: %s\n", SDL_GetError());
            return;
        }
        gpu() = engine::Renderer::createOffscreenOnGpu(kWidth, kHeight);
    }
    void TearDown() override {
        gpu().reset();
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
};

[[maybe_unused]] ::testing::Environment* const kGraphicsCard = ::testing::AddGlobalTestEnvironment(new GraphicsCard);

class RenderParity : public ::testing::TestWithParam<Screen> {
protected:
    static std::unique_ptr<engine::Renderer>& gpu() { return GraphicsCard::gpu(); }
};

TEST_P(RenderParity, LooksTheSameOnTheGraphicsCardAsInTheSoftwareRasteriser) {
    ASSERT_TRUE(gpu()) << "no accelerated renderer: run under Xvfb with Mesa";
    const Screen& screen = GetParam();
    const char* outFolder = std::getenv("BP_PARITY_OUT");
    for (int language : {0, 1}) {
        for (int theme = 0; theme < 5; ++theme) {
            SCOPED_TRACE(std::string(screen.name) + ", " + kThemes[theme] + (language ? ", Chinese" : ", English"));
            runner::GameSession::Options options;
            options.java = true;
            runner::GameSession session(options);
            std::ostringstream out, err;
            std::istringstream script("frame 540 960\nlang " + std::to_string(language) + "\nset isDayMode int " +
                                      std::to_string(theme) + "\nclock 2026-03-05 15:20:00\nlaunch\nwait 0.5\n" +
                                      screen.script);
            ASSERT_EQ(runner::ScriptRunner(session, out, err).run(script), runner::ScriptRunner::kOk) << err.str();

            engine::Director* director = engine::Director::getInstance();
            engine::DrawList list;
            director->getRunningScene()->visit(list, engine::AffineTransform::IDENTITY);
            ASSERT_GT(list.quads().size(), 10u);

            auto software = engine::Renderer::createOffscreen(kWidth, kHeight);
            std::vector<std::uint8_t> expected, got;
            int w = 0, h = 0;
            for (engine::Renderer* r : {software.get(), gpu().get()}) {
                r->setDesignViewport(director->getVisibleSize());
                r->invalidate();
                r->render(list, engine::Color4B::BLACK);
                ASSERT_TRUE(r->readPixels(r == software.get() ? expected : got, w, h));
                ASSERT_EQ(w, kWidth);
                ASSERT_EQ(h, kHeight);
            }
            const Difference d = compare(expected, got);
            if (outFolder) {
                const std::string base =
                    std::string(outFolder) + "/" + screen.name + "-" + kThemes[theme] + (language ? "-zh" : "-en");
                engine::writePngFile(base + "-software.png", expected.data(), w, h, "parity");
                engine::writePngFile(base + "-gpu.png", got.data(), w, h, "parity");
            }
            std::printf("%-14s %-7s %s: mean %.2f, far %.3f%%\n", screen.name, kThemes[theme], language ? "zh" : "en",
                        d.meanPerChannel, 100 * d.farPixelShare);
            EXPECT_LT(d.meanPerChannel, 2.0);
            EXPECT_LT(d.farPixelShare, 0.01);
        }
    }
}

// Far more pictures made in memory than the atlas pages hold: pages are emptied and reused, and
// what is drawn is still the right picture.
TEST_F(RenderParity, PicturesBeyondTheAtlasPagesStillDrawTheirOwnPixels) {
    ASSERT_TRUE(gpu()) << "no accelerated renderer: run under Xvfb with Mesa";
    auto software = engine::Renderer::createOffscreen(kWidth, kHeight);
    const engine::Size design(kWidth, kHeight);
    std::vector<engine::RefPtr<engine::Texture>> kept;
    std::vector<std::uint8_t> expected, got;
    for (int i = 0; i < 900; ++i) {
        // 300 x 120, coloured by its number so that a wrong page place shows.
        std::vector<std::uint8_t> px(300 * 120 * 4);
        for (std::size_t k = 0; k < px.size(); k += 4) {
            px[k] = static_cast<std::uint8_t>(i * 7);
            px[k + 1] = static_cast<std::uint8_t>(i * 13);
            px[k + 2] = static_cast<std::uint8_t>(255 - i % 256);
            px[k + 3] = 255;
        }
        engine::RefPtr<engine::Texture> t(engine::Texture::createWithPixels(300, 120, std::move(px)));
        // Most go at once (as texts the cache drops), every tenth stays in use.
        if (i % 10 == 0) kept.push_back(t);
        engine::DrawList list;
        for (std::size_t k = 0; k < kept.size() && k < 6; ++k) {
            engine::Quad q;
            const float y = 20.0f + 150.0f * static_cast<float>(k);
            q.corners[0] = {20, y};
            q.corners[1] = {320, y};
            q.corners[2] = {320, y + 120};
            q.corners[3] = {20, y + 120};
            q.texture = kept[kept.size() - 1 - k].get();
            list.add(q);
        }
        engine::Quad q;
        q.corners[0] = {340, 20};
        q.corners[1] = {520, 20};
        q.corners[2] = {520, 140};
        q.corners[3] = {340, 140};
        q.texture = t.get();
        list.add(q);
        if (i % 100 != 99) {
            gpu()->setDesignViewport(design);
            gpu()->render(list, engine::Color4B::BLACK);
            engine::AutoreleasePool::current().clear();
            continue;
        }
        int w = 0, h = 0;
        for (engine::Renderer* r : {software.get(), gpu().get()}) {
            r->setDesignViewport(design);
            r->render(list, engine::Color4B::BLACK);
            ASSERT_TRUE(r->readPixels(r == software.get() ? expected : got, w, h));
        }
        const Difference d = compare(expected, got);
        EXPECT_LT(d.meanPerChannel, 0.5) << "after " << i + 1 << " pictures";
        engine::AutoreleasePool::current().clear();
    }
}

// A score counting up, drawn on the graphics card a frame a number: a frame whose number brings
// a digit not yet drawn sends that glyph's area of its page, once; once every digit is in, a
// frame sends nothing at all. What the card shows is still what the rasteriser draws.
TEST_F(RenderParity, ACountUpSendsNothingToTheCardOnceItsDigitsAreIn) {
    ASSERT_TRUE(gpu()) << "no accelerated renderer: run under Xvfb with Mesa";
    engine::FontCache& fonts = engine::FontCache::getInstance();
    auto software = engine::Renderer::createOffscreen(kWidth, kHeight);
    const engine::Size design(kWidth, kHeight);
    std::set<char> drawn;
    int framesWithNewDigits = 0;
    for (int score = 0; score <= 1500; score += 37) {
        const std::string text = "Score " + std::to_string(score);
        engine::DrawList list;
        for (const engine::GlyphQuad& g : fonts.glyphQuads(text, "", 64)) {
            // Drawn half as large again, in yellow, as the play screen's score is.
            engine::Quad q;
            const float x0 = 40 + g.box.getMinX() * 1.5f, y0 = 500 + g.box.getMinY() * 1.5f;
            const float x1 = 40 + g.box.getMaxX() * 1.5f, y1 = 500 + g.box.getMaxY() * 1.5f;
            q.corners[0] = {x0, y0};
            q.corners[1] = {x1, y0};
            q.corners[2] = {x1, y1};
            q.corners[3] = {x0, y1};
            q.texture = g.page;
            q.u0 = g.u0, q.v0 = g.v0, q.u1 = g.u1, q.v1 = g.v1;
            q.color = engine::Color4B(255, 220, 40, 255);
            list.add(q);
        }
        const std::size_t before = drawn.size();
        for (char c : text) drawn.insert(c);
        const bool newGlyphs = drawn.size() > before;
        gpu()->setDesignViewport(design);
        gpu()->invalidate();
        gpu()->render(list, engine::Color4B::BLACK);
        SCOPED_TRACE(text);
        EXPECT_EQ(gpu()->lastFrameStats().uploads, newGlyphs ? 1 : 0);
        if (!newGlyphs && score < 1000) continue;
        framesWithNewDigits += newGlyphs ? 1 : 0;
        std::vector<std::uint8_t> expected, got;
        int w = 0, h = 0;
        software->setDesignViewport(design);
        software->render(list, engine::Color4B::BLACK);
        ASSERT_TRUE(software->readPixels(expected, w, h));
        ASSERT_TRUE(gpu()->readPixels(got, w, h));
        const Difference d = compare(expected, got);
        EXPECT_LT(d.meanPerChannel, 0.5);
        EXPECT_LT(d.farPixelShare, 0.002);
    }
    EXPECT_GE(framesWithNewDigits, 3);  // the digits came over several frames
    fonts.clear();
}

// Once a picture from a file is on the card its decoded pixels go; our rasteriser (the runner's
// shot, the fallback) still draws it exactly as before, decoding it again, and the card still
// draws it from its own copy. A picture made in memory keeps its pixels: nothing could bring
// them back.
TEST_F(RenderParity, APictureTheCardHoldsGivesBackItsPixelsAndStillDrawsTheSameEverywhere) {
    ASSERT_TRUE(gpu()) << "no accelerated renderer: run under Xvfb with Mesa";
    const std::string file = ::testing::TempDir() + "/parity-release.png";
    std::vector<std::uint8_t> px(64 * 48 * 4);
    for (std::size_t k = 0; k < px.size(); k += 4) {
        const std::size_t i = k / 4;
        px[k] = static_cast<std::uint8_t>(i % 64 * 4);
        px[k + 1] = static_cast<std::uint8_t>(i / 64 * 5);
        px[k + 2] = 90;
        px[k + 3] = static_cast<std::uint8_t>(i % 3 == 0 ? 128 : 255);
    }
    ASSERT_TRUE(engine::writePngFile(file, px.data(), 64, 48, "parity"));
    engine::RefPtr<engine::Texture> fromFile(engine::Texture::createWithFile(file));
    engine::RefPtr<engine::Texture> inMemory(engine::Texture::createWithPixels(64, 48, px));
    ASSERT_TRUE(fromFile);
    engine::DrawList list;
    float x = 10;
    for (engine::Texture* t : {fromFile.get(), inMemory.get()}) {
        engine::Quad q;
        q.corners[0] = {x, 10};
        q.corners[1] = {x + 128, 10};
        q.corners[2] = {x + 128, 106};
        q.corners[3] = {x, 106};
        q.texture = t;
        list.add(q);
        x += 200;
    }
    const engine::Size design(kWidth, kHeight);
    auto software = engine::Renderer::createOffscreen(kWidth, kHeight);
    auto draw = [&](engine::Renderer& r) {
        std::vector<std::uint8_t> frame;
        int w = 0, h = 0;
        r.setDesignViewport(design);
        r.invalidate();
        r.render(list, engine::Color4B::BLACK);
        EXPECT_TRUE(r.readPixels(frame, w, h));
        return frame;
    };
    const std::vector<std::uint8_t> before = draw(*software);
    const std::vector<std::uint8_t> onCard = draw(*gpu());
    EXPECT_FALSE(fromFile->holdsPixels()) << "the card holds the picture from the file";
    EXPECT_TRUE(inMemory->holdsPixels()) << "a picture made in memory cannot decode again";
    EXPECT_EQ(draw(*software), before) << "our rasteriser draws the released picture as before";
    EXPECT_TRUE(fromFile->holdsPixels());
    fromFile->releasePixels();
    EXPECT_EQ(draw(*gpu()), onCard) << "the card draws from its own copy";
    EXPECT_FALSE(fromFile->holdsPixels()) << "nothing went up again";
    EXPECT_LT(compare(before, onCard).meanPerChannel, 2.0);
}

// A glyph page goes to the card in pieces as texts bring new glyphs (at full size the changed
// area, at a reduced size the whole page again): after a count-up has brought its digits over
// many frames, the card shows what a renderer that got the finished page at once shows.
TEST_F(RenderParity, AGlyphPageSentInPiecesShowsWhatItShowsSentWhole) {
    ASSERT_TRUE(gpu()) << "no accelerated renderer: run under Xvfb with Mesa";
    engine::FontCache& fonts = engine::FontCache::getInstance();
    const engine::Size design(kWidth, kHeight);
    for (const int width : {kWidth, kWidth / 2}) {
        SCOPED_TRACE(width);
        fonts.clear();  // each size starts from an empty page
        auto pieces = engine::Renderer::createOffscreenOnGpu(width, width * kHeight / kWidth);
        ASSERT_TRUE(pieces);
        engine::DrawList list;
        for (int score = 0; score <= 1500; score += 37) {
            list.clear();
            int line = 0;
            for (const std::string& text : {std::to_string(score), "Best " + std::to_string(score * 3)}) {
                for (const engine::GlyphQuad& g : fonts.glyphQuads(text, "", 48)) {
                    engine::Quad q;
                    const float x = 30, y = 600.0f - 80.0f * static_cast<float>(line);
                    q.corners[0] = {x + g.box.getMinX(), y + g.box.getMinY()};
                    q.corners[1] = {x + g.box.getMaxX(), y + g.box.getMinY()};
                    q.corners[2] = {x + g.box.getMaxX(), y + g.box.getMaxY()};
                    q.corners[3] = {x + g.box.getMinX(), y + g.box.getMaxY()};
                    q.texture = g.page;
                    q.u0 = g.u0, q.v0 = g.v0, q.u1 = g.u1, q.v1 = g.v1;
                    q.color = engine::Color4B::WHITE;
                    list.add(q);
                }
                ++line;
            }
            pieces->setDesignViewport(design);
            pieces->render(list, engine::Color4B::BLACK);
        }
        auto whole = engine::Renderer::createOffscreenOnGpu(width, width * kHeight / kWidth);
        ASSERT_TRUE(whole);
        whole->setDesignViewport(design);
        whole->render(list, engine::Color4B::BLACK);
        std::vector<std::uint8_t> expected, got;
        int w = 0, h = 0;
        ASSERT_TRUE(whole->readPixels(expected, w, h));
        ASSERT_TRUE(pieces->readPixels(got, w, h));
        const Difference d = compare(expected, got);
        EXPECT_EQ(d.meanPerChannel, 0);
    }
    fonts.clear();
}

// What an X window shows on screen (not what its renderer holds), read back from the server.
class ShownPixels {
public:
    explicit ShownPixels(SDL_Window* window) {
        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
            display_ = info.info.x11.display;
            window_ = info.info.x11.window;
        }
    }
    bool ready() const { return display_ != nullptr; }
    // The window's pixels in `area` as RGBA, once the server has done everything asked of it.
    bool read(const engine::PixelRect& area, std::vector<std::uint8_t>& rgba) const {
        XSync(display_, False);
        XImage* image = XGetImage(display_, window_, area.x, area.y, static_cast<unsigned>(area.w),
                                  static_cast<unsigned>(area.h), AllPlanes, ZPixmap);
        if (!image) return false;
        rgba.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h) * 4);
        for (int y = 0; y < area.h; ++y) {
            for (int x = 0; x < area.w; ++x) {
                const unsigned long p = XGetPixel(image, x, y);
                std::uint8_t* out = &rgba[(static_cast<std::size_t>(y) * static_cast<std::size_t>(area.w) +
                                           static_cast<std::size_t>(x)) *
                                          4];
                out[0] = static_cast<std::uint8_t>(p >> 16);
                out[1] = static_cast<std::uint8_t>(p >> 8);
                out[2] = static_cast<std::uint8_t>(p);
                out[3] = 255;
            }
        }
        XDestroyImage(image);
        return true;
    }

private:
    Display* display_ = nullptr;
    Window window_ = 0;
};

runner::GameSession::Options withJava() {
    runner::GameSession::Options options;
    options.java = true;
    return options;
}

// Runs the script in the session: false, with what went wrong in `errors`, when it fails.
bool runScript(runner::GameSession& session, const std::string& script, std::string& errors) {
    std::ostringstream out, err;
    std::istringstream in(script);
    const bool ran = runner::ScriptRunner(session, out, err).run(in) == runner::ScriptRunner::kOk;
    errors = err.str();
    return ran;
}

// The real menu while its clouds and wave move, and a game while a piece is dragged over the
// board and dropped into a line: `frame` is called with each of 40 frames' draw list in turn.
void playMovingScreens(const std::function<void(const engine::DrawList&, int frame)>& frame) {
    struct Run {
        const char* what;
        int theme;
        const char* script;  // after the theme
        bool drags;          // the frames drag the first tray piece to the board's top right
    };
    // The drag fills the top row, whose burst runs in the frames after the drop.
    const Run runs[] = {
        {"the menu at night", 0, "launch\nwait 0.5\n", false},
        {"the menu at sunset", 4, "launch\nwait 0.5\n", false},
        {"the menu in the snow", 3, "launch\nwait 0.5\n", false},
        {"a drag that clears a line", 0,
         "clock 2026-03-02 11:16:00\nlaunch\nwait 0.5\npress normalBtn\npress playBtn\nwait 0.3\n"
         "place 0 5 9\nplace 1 0 0\nclock 2026-03-02 11:16:00\nplace 0 9 0\nwait 1\nplace 2 0 5\nwait 1.5\n",
         true},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        runner::GameSession session(withJava());
        std::string errors;
        ASSERT_TRUE(runScript(
            session, "frame 540 960\nset isDayMode int " + std::to_string(run.theme) + "\n" + run.script, errors))
            << errors;
        engine::Vec2 down, up;
        if (run.drags) {
            ASSERT_TRUE(session.placeTouches(0, 0, 9, down, up));
            session.host().touchDown(down);
        }
        engine::Director* director = engine::Director::getInstance();
        for (int n = 0; n < kMovingFrames; ++n) {
            if (run.drags && n < kMovingFrames / 2) {
                const float t = static_cast<float>(n + 1) / static_cast<float>(kMovingFrames / 2);
                session.host().touchMove(engine::Vec2(down.x + (up.x - down.x) * t, down.y + (up.y - down.y) * t));
            } else if (run.drags && n == kMovingFrames / 2) {
                session.host().touchUp(up);
            } else {
                session.host().step();
            }
            engine::DrawList list;
            director->getRunningScene()->visit(list, engine::AffineTransform::IDENTITY);
            frame(list, n);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
}

// The frame drawn whole, into `whole`.
void drawWhole(engine::Renderer& gpu, const engine::DrawList& list, std::vector<std::uint8_t>& whole) {
    int w = 0, h = 0;
    gpu.setDesignViewport(engine::Director::getInstance()->getVisibleSize());
    gpu.invalidate();
    gpu.render(list, engine::Color4B::BLACK);
    ASSERT_TRUE(gpu.readPixels(whole, w, h));
}

void expectSamePixels(const std::vector<std::uint8_t>& got, const std::vector<std::uint8_t>& whole, int frame) {
    ASSERT_EQ(got.size(), whole.size());
    const auto [at, _] = std::mismatch(got.begin(), got.end(), whole.begin());
    if (at != got.end()) {
        const auto pixel = (at - got.begin()) / 4;
        FAIL() << "frame " << frame << " differs first at " << pixel % kWidth << "," << pixel / kWidth;
    }
}

// A frame drawn in parts (only where quads differ from the frame before, into the frame kept
// from then) is the frame drawn whole, pixel for pixel.
TEST_F(RenderParity, AFrameDrawnInPartsIsTheFrameDrawnWhole) {
    ASSERT_TRUE(gpu()) << "no accelerated renderer: run under Xvfb with Mesa";
    auto inParts = engine::Renderer::createOffscreenOnGpu(kWidth, kHeight);
    ASSERT_TRUE(inParts);
    int keptMostly = 0;  // frames that drew less than half of the frame again, or nothing
    playMovingScreens([&](const engine::DrawList& list, int frame) {
        if (frame == 0) inParts->invalidate();
        inParts->setDesignViewport(engine::Director::getInstance()->getVisibleSize());
        inParts->render(list, engine::Color4B::BLACK);
        const std::int64_t drawn = inParts->lastFrameStats().pixelsDrawn;
        if (!inParts->drewLastFrame() || drawn < std::int64_t{kWidth} * kHeight / 2) ++keptMostly;
        if (frame == kMovingFrames - 1) {
            // Most frames changed in parts only (else this run shows nothing of drawing in parts).
            EXPECT_GT(keptMostly, kMovingFrames / 2);
            keptMostly = 0;
        }
        std::vector<std::uint8_t> parts, whole;
        int w = 0, h = 0;
        ASSERT_TRUE(inParts->readPixels(parts, w, h));
        drawWhole(*gpu(), list, whole);
        expectSamePixels(parts, whole, frame);
    });
}

// A modal layer opening and standing over its screen: once what lies under its veil has stayed
// the same for two frames it is drawn from one kept copy, and every frame, drawn in parts or
// whole, is still the frame drawn quad by quad.
TEST_F(RenderParity, TheLayersUnderAModalLayerDrawnFromOneCopyAreTheFrameDrawnQuadByQuad) {
    ASSERT_TRUE(gpu()) << "no accelerated renderer: run under Xvfb with Mesa";
    auto keeper = engine::Renderer::createOffscreenOnGpu(kWidth, kHeight);
    ASSERT_TRUE(keeper);
    struct Run {
        const char* what;
        const char* script;  // after the launch; the frames that follow open the modal layer
    };
    const Run runs[] = {
        {"the settings over the sunset menu", "wait 0.5\npress clickSetBtn\n"},
        {"the pause layer", "press normalBtn\npress playBtn\nwait 0.3\npress pauseBtn\n"},
        {"the game-over layer", kGameOver},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.what);
        runner::GameSession session(withJava());
        std::string errors;
        ASSERT_TRUE(runScript(
            session,
            std::string("frame 540 960\nset isDayMode int 4\nclock 2026-03-05 15:20:00\nlaunch\n") + run.script,
            errors))
            << errors;
        engine::Director* director = engine::Director::getInstance();
        keeper->invalidate();
        int copied = 0;
        for (int frame = 0; frame < kMovingFrames; ++frame) {
            session.host().step();
            engine::DrawList list;
            director->getRunningScene()->visit(list, engine::AffineTransform::IDENTITY);
            // The last frames are drawn whole, from the copy too.
            if (frame >= kMovingFrames - 3) keeper->invalidate();
            keeper->setDesignViewport(director->getVisibleSize());
            keeper->render(list, engine::Color4B::BLACK);
            if (keeper->lastFrameStats().quadsCopied > 0) ++copied;
            std::vector<std::uint8_t> kept, whole;
            int w = 0, h = 0;
            ASSERT_TRUE(keeper->readPixels(kept, w, h));
            // The reference draws every quad, whole.
            gpu()->keepLayersUnderVeils(false);
            gpu()->leaveOutHiddenParts(false);
            drawWhole(*gpu(), list, whole);
            gpu()->keepLayersUnderVeils(true);
            gpu()->leaveOutHiddenParts(true);
            ASSERT_EQ(gpu()->lastFrameStats().quadsCopied, 0);
            expectSamePixels(kept, whole, frame);
            if (::testing::Test::HasFatalFailure()) return;
        }
        // The layer stands still well before the last frames, which drew from the copy.
        EXPECT_GE(copied, 3);
    }
}

// The frame drawn whole by a renderer that draws every quad whole (nothing kept, nothing left out).
void drawEveryQuadWhole(engine::Renderer& reference, const engine::DrawList& list, const engine::Size& design,
                        std::vector<std::uint8_t>& whole) {
    int w = 0, h = 0;
    reference.keepLayersUnderVeils(false);
    reference.leaveOutHiddenParts(false);
    reference.setDesignViewport(design);
    reference.invalidate();
    reference.render(list, engine::Color4B::BLACK);
    ASSERT_TRUE(reference.readPixels(whole, w, h));
    ASSERT_EQ(reference.lastFrameStats().pixelsLeftOut, 0);
}

// What opaque quads hide is left out of the quads under them (and of the clear), on every screen
// of the game and while its screens move: each frame is the frame drawn quad by quad, whole, pixel
// for pixel, and the backgrounds' clear at least is left out.
TEST_F(RenderParity, WhatOpaqueQuadsHideIsLeftOutOfEveryScreenAndTheFramesAreTheSame) {
    ASSERT_TRUE(gpu()) << "no accelerated renderer: run under Xvfb with Mesa";
    auto reference = engine::Renderer::createOffscreenOnGpu(kWidth, kHeight);
    ASSERT_TRUE(reference);
    const auto expectSameFrame = [&](const engine::DrawList& list, int frame) {
        const engine::Size design = engine::Director::getInstance()->getVisibleSize();
        std::vector<std::uint8_t> trimmed, whole;
        drawWhole(*gpu(), list, trimmed);
        EXPECT_GE(gpu()->lastFrameStats().pixelsLeftOut, std::int64_t{kWidth} * kHeight) << "frame " << frame;
        drawEveryQuadWhole(*reference, list, design, whole);
        expectSamePixels(trimmed, whole, frame);
    };
    for (const Screen& screen : kScreens) {
        for (int theme : {0, 4}) {
            SCOPED_TRACE(std::string(screen.name) + ", " + kThemes[theme]);
            runner::GameSession session(withJava());
            std::string errors;
            ASSERT_TRUE(runScript(session,
                                  "frame 540 960\nset isDayMode int " + std::to_string(theme) +
                                      "\nclock 2026-03-05 15:20:00\nlaunch\nwait 0.5\n" + screen.script,
                                  errors))
                << errors;
            engine::DrawList list;
            engine::Director::getInstance()->getRunningScene()->visit(list, engine::AffineTransform::IDENTITY);
            expectSameFrame(list, 0);
            if (::testing::Test::HasFatalFailure()) return;
        }
    }
    playMovingScreens(expectSameFrame);
}

// A picture with a see-through rim (a clear texel, then two half-transparent ones) round an
// opaque inside, drawn over stripes, over another such picture and over a see-through one: drawn
// a texel a pixel, larger and smaller (filtered), mirrored, cut to a part of the picture, tinted,
// at a fraction of a pixel, and with the design drawn larger and smaller than the target. Every
// frame leaves out what the pictures' insides hide and is still the frame drawn quad by quad,
// pixel for pixel: a cut that reached the rim or a filtered edge would show the stripes there.
TEST_F(RenderParity, QuadsLeftOutUnderOpaqueInsidesChangeNoPixelAtTheirSeeThroughEdges) {
    ASSERT_TRUE(gpu()) << "no accelerated renderer: run under Xvfb with Mesa";
    const auto rimmed = [](int w, int h, std::uint8_t red, std::uint8_t insideAlpha) {
        std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const int edge = std::min(std::min(x, w - 1 - x), std::min(y, h - 1 - y));
                std::uint8_t* t =
                    &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
                t[0] = red;
                t[1] = static_cast<std::uint8_t>(x * 255 / w);
                t[2] = static_cast<std::uint8_t>(y * 255 / h);
                t[3] = edge == 0 ? 0 : edge < 3 ? 128 : insideAlpha;
            }
        }
        return engine::RefPtr<engine::Texture>(engine::Texture::createWithPixels(w, h, std::move(px)));
    };
    const engine::RefPtr<engine::Texture> big = rimmed(200, 160, 250, 255), small = rimmed(90, 70, 40, 255),
                                          seeThrough = rimmed(120, 120, 120, 200);
    engine::DrawList list;
    // Stripes a few pixels wide, so that a pixel left out where it shows would be seen.
    std::vector<std::uint8_t> stripes(std::size_t{kWidth} * kHeight * 4, 255);
    for (std::size_t k = 0; k < stripes.size(); k += 4) {
        const bool light = k / 4 % kWidth / 7 % 2 != 0;
        stripes[k] = light ? 230 : 20;
        stripes[k + 1] = 90;
        stripes[k + 2] = light ? 25 : 235;
    }
    const engine::RefPtr<engine::Texture> striped(
        engine::Texture::createWithPixels(kWidth, kHeight, std::move(stripes)));
    list.add(rendertest::rectQuad(0, 0, kWidth, kHeight, engine::Color4B::WHITE, striped.get()));
    const auto picture = [&](const engine::Texture* t, float x, float y, float w, float h) {
        list.add(rendertest::rectQuad(x, y, w, h, engine::Color4B::WHITE, t));
        return list.quads().size() - 1;
    };
    picture(seeThrough.get(), 30, 40, 120, 120);
    picture(big.get(), 20.25f, 30.5f, 200, 160);                  // a texel a pixel, off by a fraction
    picture(small.get(), 60, 300, 90 * 1.37f, 70 * 1.37f);        // larger
    picture(big.get(), 40.4f, 280.3f, 200 * 0.61f, 160 * 0.61f);  // smaller
    const std::size_t mirrored = picture(big.get(), 300, 20, 200, 160);
    picture(seeThrough.get(), 320, 300, 150, 150);
    const std::size_t cut = picture(big.get(), 300.5f, 320.5f, 120, 100);
    const std::size_t tinted = picture(small.get(), 250, 600, 180, 140);
    picture(big.get(), 200, 620, 200, 160);  // over the one before
    engine::DrawList drawn;
    for (std::size_t i = 0; i < list.quads().size(); ++i) {
        engine::Quad q = list.quads()[i];
        if (i == mirrored) std::swap(q.u0, q.u1);
        if (i == cut) q.u0 = 0.3f, q.u1 = 0.9f, q.v0 = 0.1f, q.v1 = 0.7f;
        if (i == tinted) q.color = engine::Color4B(255, 140, 60, 255);
        drawn.add(q);
    }
    for (const engine::Size& design :
         {engine::Size(kWidth, kHeight), engine::Size(360, 640), engine::Size(720, 1280)}) {
        SCOPED_TRACE(std::to_string(static_cast<int>(design.width)) + " wide");
        // A pair of its own for each size: each sends the pictures with the filtering it draws with.
        auto reference = engine::Renderer::createOffscreenOnGpu(kWidth, kHeight);
        auto trimming = engine::Renderer::createOffscreenOnGpu(kWidth, kHeight);
        ASSERT_TRUE(reference && trimming);
        std::vector<std::uint8_t> trimmed, whole;
        int w = 0, h = 0;
        trimming->setDesignViewport(design);
        trimming->invalidate();
        trimming->render(drawn, engine::Color4B::BLACK);
        ASSERT_TRUE(trimming->readPixels(trimmed, w, h));
        // The clear under the stripes, and the stripes and pictures under the pictures' insides.
        const double scale = kWidth / design.width;
        const double stripesShown = std::min(1.0, scale) * kWidth * std::min(1.0, scale) * kHeight;
        EXPECT_GT(static_cast<double>(trimming->lastFrameStats().pixelsLeftOut), stripesShown + 20000 * scale * scale);
        drawEveryQuadWhole(*reference, drawn, design, whole);
        expectSamePixels(trimmed, whole, 0);
    }
    engine::AutoreleasePool::current().clear();
}

// A window whose driver can show part of its back buffer draws and shows a frame that changed in
// parts only there, over the last frame it holds: what the window shows on screen after each
// frame is still the frame drawn whole (by a window of its own: a window counts its rows the
// other way up from a texture, so an edge on a pixel's centre may fall on the other row).
TEST_F(RenderParity, AWindowShownInPartsShowsTheFrameDrawnWhole) {
    SDL_Window* window = SDL_CreateWindow("parts", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
    SDL_Window* hidden = SDL_CreateWindow("whole", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    ASSERT_TRUE(window && hidden);
    auto shown = engine::Renderer::createForWindow(window);
    auto whole = engine::Renderer::createForWindow(hidden);
    ASSERT_TRUE(shown && whole);
    ASSERT_STREQ(shown->pathName(), "graphics card") << "no accelerated renderer: run under Xvfb with Mesa";
    // Every picture goes up in the first frame that draws it, in both: with a window's budget on
    // the real clock a loaded machine sends them over other frames in each, each atlas places
    // them elsewhere, and a few pixels of the two frames came out a level apart.
    for (engine::Renderer* renderer : {shown.get(), whole.get()}) {
        auto* gpu = dynamic_cast<engine::GpuRenderer*>(renderer);
        ASSERT_NE(gpu, nullptr);
        gpu->setUploadBudget(engine::UploadBudget());
    }
    const ShownPixels screen(window);
    ASSERT_TRUE(screen.ready()) << "not an X window";
    int drawnFrames = 0;
    int shownInParts = 0;  // frames drawn that showed less than half of the window
    playMovingScreens([&](const engine::DrawList& list, int frame) {
        if (frame == 0) shown->invalidate();
        shown->setDesignViewport(engine::Director::getInstance()->getVisibleSize());
        shown->render(list, engine::Color4B::BLACK);
        const bool drew = shown->drewLastFrame();
        shown->present();
        if (drew) ++drawnFrames;
        if (drew && shown->lastFrameStats().pixelsShown < std::int64_t{kWidth} * kHeight / 2) ++shownInParts;
        if (frame == kMovingFrames - 1) {
            // Most frames drawn were shown in parts (else this run shows nothing of showing in
            // parts); frames that moved nothing by a whole pixel are not drawn at all.
            EXPECT_GT(shownInParts, drawnFrames / 2);
            EXPECT_GT(drawnFrames, 1);
            shownInParts = drawnFrames = 0;
        }
        std::vector<std::uint8_t> onScreen, expected;
        ASSERT_TRUE(screen.read(shown->contentRect(), onScreen));
        drawWhole(*whole, list, expected);
        for (std::size_t i = 3; i < expected.size(); i += 4) expected[i] = 255;  // the screen has no alpha
        expectSamePixels(onScreen, expected, frame);
    });
    shown.reset();
    whole.reset();
    SDL_DestroyWindow(window);
    SDL_DestroyWindow(hidden);
}

// A window resized between frames is shown whole at its new size, bars and all, and goes on
// showing the frames that change in parts there: a solid background with a small square that
// moves a few pixels a frame, in a window that grows wider and shorter, then narrower and taller.
TEST_F(RenderParity, AResizedWindowShowsItsNewSizeWhole) {
    SDL_Window* window = SDL_CreateWindow("resized", 0, 0, 200, 300, SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    ASSERT_NE(window, nullptr);
    auto shown = engine::Renderer::createForWindow(window);
    ASSERT_TRUE(shown);
    ASSERT_STREQ(shown->pathName(), "graphics card") << "no accelerated renderer: run under Xvfb with Mesa";
    const ShownPixels screen(window);
    ASSERT_TRUE(screen.ready()) << "not an X window";
    const engine::Size design(100, 150);
    const engine::Color4B blue(0, 0, 200, 255), yellow(250, 220, 0, 255);
    int frame = 0;
    for (const auto& [w, h] : {std::pair{200, 300}, std::pair{360, 240}, std::pair{160, 400}}) {
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
        SDL_SetWindowSize(window, w, h);
        for (int n = 0; n < 6; ++n, ++frame) {
            SDL_PumpEvents();
            engine::DrawList list;
            list.add(rendertest::rectQuad(0, 0, 100, 150, blue));
            list.add(rendertest::rectQuad(10.0f + 3.0f * static_cast<float>(frame), 60, 10, 10, yellow));
            shown->setDesignViewport(design);
            shown->render(list, engine::Color4B::BLACK);
            shown->present();
        }
        int outW = 0, outH = 0;
        SDL_GetWindowSize(window, &outW, &outH);
        ASSERT_EQ(outW, w);
        ASSERT_EQ(outH, h);
        std::vector<std::uint8_t> px;
        ASSERT_TRUE(screen.read(engine::PixelRect{0, 0, w, h}, px));
        const engine::PixelRect area = shown->contentRect();
        // Every pixel is the background's blue (the bars take its colour) but the square's.
        const int squareX = area.x + static_cast<int>((10.0f + 3.0f * static_cast<float>(frame - 1)) * area.w / 100.0f);
        const int squareY = area.y + area.h - static_cast<int>(70.0f * area.h / 150.0f);
        long wrong = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint8_t* p =
                    &px[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
                const bool inSquare = x >= squareX - 1 && x <= squareX + area.w / 10 + 1 && y >= squareY - 1 &&
                                      y <= squareY + area.h / 15 + 1;
                if (!inSquare && !(p[0] == 0 && p[1] == 0 && p[2] == 200)) ++wrong;
            }
        }
        EXPECT_EQ(wrong, 0);
        // The square is where the last frame put it.
        const std::uint8_t* centre =
            &px[(static_cast<std::size_t>(squareY + area.h / 30) * static_cast<std::size_t>(w) +
                 static_cast<std::size_t>(squareX + area.w / 20)) *
                4];
        EXPECT_EQ(centre[0], 250);
        EXPECT_EQ(centre[2], 0);
    }
    shown.reset();
    SDL_DestroyWindow(window);
}

// A picture drawn a texel a pixel that drifts a fraction of a pixel a frame is drawn again only
// on the frames it reaches another pixel (its left edge crosses a pixel's centre); the frames
// between would look the same and are neither drawn nor presented, however its corners' float
// sums come out (a half-size window's menu clouds). It still draws what our rasteriser draws.
TEST_F(RenderParity, ASlowDriftIsDrawnOnlyWhenItReachesAnotherPixel) {
    ASSERT_TRUE(gpu()) << "no accelerated renderer: run under Xvfb with Mesa";
    struct Case {
        float designScale;  // design points a pixel
        float x0, step;     // the picture's left edge in design points at frame 0, and its drift a frame
        float rise;         // its drift upwards a frame, within a pixel row
        std::vector<int> drawn;
    };
    const Case cases[] = {
        // The left edge passes the centres of pixels 100, 101 and 102 at 100.55, 101.55 and 102.55.
        {1, 100.05f, 0.1f, 0, {0, 5, 15, 25}},
        // Half size: pixel centres at design 301, 303 and 305 (frames 6, 24 and 42). It also
        // rises a little within its row, as the menu's clouds do: its corners' float sums then
        // differ in their last bits from frame to frame.
        {2, 654.3f - 353.9f, 0.11f, 0.004f, {0, 6, 24, 42}},
    };
    for (const Case& c : cases) {
        auto drifting = engine::Renderer::createOffscreenOnGpu(kWidth, kHeight);
        ASSERT_TRUE(drifting);
        auto software = engine::Renderer::createOffscreen(kWidth, kHeight);
        const int side = static_cast<int>(c.designScale);
        // At half size the picture goes up at half size: twice the texels, a texel a pixel.
        const int texW = 40 * side, texH = 30 * side;
        std::vector<std::uint8_t> px(static_cast<std::size_t>(texW) * texH * 4);
        for (std::size_t k = 0; k < px.size(); k += 4) {
            px[k] = static_cast<std::uint8_t>(k / 4 % texW * 6 / side);
            px[k + 1] = static_cast<std::uint8_t>(k / 4 / texW * 8 / side);
            px[k + 2] = 200;
            px[k + 3] = 255;
        }
        engine::RefPtr<engine::Texture> picture(engine::Texture::createWithPixels(texW, texH, std::move(px)));
        const engine::Size design(kWidth * c.designScale, kHeight * c.designScale);
        std::vector<int> drawnFrames;
        const int frames = c.drawn.back() + 3;
        for (int frame = 0; frame < frames; ++frame) {
            const float x = c.x0 + c.step * static_cast<float>(frame);
            const float y = 200.3f * c.designScale + c.rise * static_cast<float>(frame);
            engine::DrawList list;
            engine::Quad q;
            q.corners[0] = {x, y};
            q.corners[1] = {x + static_cast<float>(texW), y};
            q.corners[2] = {x + static_cast<float>(texW), y + static_cast<float>(texH)};
            q.corners[3] = {x, y + static_cast<float>(texH)};
            q.texture = picture.get();
            list.add(q);
            drifting->setDesignViewport(design);
            drifting->render(list, engine::Color4B::BLACK);
            if (drifting->drewLastFrame()) drawnFrames.push_back(frame);
            if (frame == frames - 1) {
                std::vector<std::uint8_t> expected, got;
                int w = 0, h = 0;
                software->setDesignViewport(design);
                software->render(list, engine::Color4B::BLACK);
                ASSERT_TRUE(software->readPixels(expected, w, h));
                ASSERT_TRUE(drifting->readPixels(got, w, h));
                EXPECT_LT(compare(expected, got).meanPerChannel, 0.5) << "design scale " << c.designScale;
            }
        }
        EXPECT_EQ(drawnFrames, c.drawn) << "design scale " << c.designScale;
        engine::AutoreleasePool::current().clear();
    }
}

// A window's renderer decodes a new screen's big pictures on its workers and sends them under
// its budget: the real menu's first frame comes within the longest wait, and is the menu our
// rasteriser draws.
TEST_F(RenderParity, AWindowsFirstMenuFrameFromPicturesDecodedAheadIsTheMenuTheRasteriserDraws) {
    runner::GameSession::Options options;
    options.java = false;
    runner::GameSession session(options);
    std::ostringstream out, err;
    std::istringstream script("frame 540 960\nset isDayMode int 4\nlaunch\nwait 0.5\n");
    ASSERT_EQ(runner::ScriptRunner(session, out, err).run(script), runner::ScriptRunner::kOk) << err.str();
    engine::Director* director = engine::Director::getInstance();
    engine::DrawList list;
    director->getRunningScene()->visit(list, engine::AffineTransform::IDENTITY);

    SDL_Window* window = SDL_CreateWindow("decoded ahead", 0, 0, kWidth, kHeight, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    auto card = engine::Renderer::createForWindow(window);
    ASSERT_TRUE(card);
    ASSERT_STREQ(card->pathName(), "graphics card");
    card->setDesignViewport(director->getVisibleSize());
    int frame = 1;
    for (; frame <= 20; ++frame) {
        card->render(list, engine::Color4B::BLACK);
        if (card->drewLastFrame()) break;
    }
    EXPECT_LE(frame, 9) << "eight frames of waiting at most";
    std::vector<std::uint8_t> expected, got;
    int w = 0, h = 0;
    ASSERT_TRUE(card->readPixels(got, w, h));
    auto software = engine::Renderer::createOffscreen(kWidth, kHeight);
    software->setDesignViewport(director->getVisibleSize());
    software->render(list, engine::Color4B::BLACK);
    ASSERT_TRUE(software->readPixels(expected, w, h));
    const Difference d = compare(expected, got);
    EXPECT_LT(d.meanPerChannel, 2.0);
    EXPECT_LT(d.farPixelShare, 0.01);
    card.reset();
    SDL_DestroyWindow(window);
}

// A target wider than the design's shape: the design area in the middle, the bars beside it in
// the colour of the background that covers the design area.
TEST_F(RenderParity, TheGraphicsCardLetterboxesInTheBackgroundsColour) {
    SDL_Window* window = SDL_CreateWindow("letterbox", 0, 0, 400, 200, SDL_WINDOW_HIDDEN);
    ASSERT_NE(window, nullptr);
    auto wide = engine::Renderer::createForWindow(window);
    ASSERT_TRUE(wide);
    ASSERT_STREQ(wide->pathName(), "graphics card");
    engine::DrawList list;
    engine::Quad background;
    background.corners[0] = {0, 0};
    background.corners[1] = {100, 0};
    background.corners[2] = {100, 100};
    background.corners[3] = {0, 100};
    background.color = engine::Color4B(0, 0, 200, 255);
    list.add(background);
    wide->setDesignViewport(engine::Size(100, 100));
    wide->render(list, engine::Color4B::BLACK);
    EXPECT_EQ(wide->contentRect(), (engine::PixelRect{100, 0, 200, 200}));
    std::vector<std::uint8_t> px(400 * 200 * 4);
    SDL_Renderer* sdl = SDL_GetRenderer(window);
    ASSERT_EQ(SDL_RenderReadPixels(sdl, nullptr, SDL_PIXELFORMAT_RGBA32, px.data(), 400 * 4), 0);
    for (int x : {5, 150, 395}) {
        EXPECT_EQ(px[(100 * 400 + x) * 4 + 2], 200) << "column " << x;
    }
    wide->render(list, engine::Color4B::BLACK);
    EXPECT_FALSE(wide->drewLastFrame()) << "an unchanged frame is not drawn again";
    wide.reset();
    SDL_DestroyWindow(window);
}

// A picture made in memory, of one colour, drawn as a quad at (x, y) of that size.
engine::Quad pictureQuad(std::vector<engine::RefPtr<engine::Texture>>& kept, float x, float y, int w, int h,
                         std::uint8_t red) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 255);
    for (std::size_t k = 0; k < px.size(); k += 4) px[k] = red;
    kept.emplace_back(engine::Texture::createWithPixels(w, h, std::move(px)));
    return rendertest::rectQuad(x, y, static_cast<float>(w), static_cast<float>(h), engine::Color4B::WHITE,
                                kept.back().get());
}

// A clock that moves on 10 ms each time it is read.
engine::UploadBudget::Clock tenMillisecondsARead() {
    auto now = std::make_shared<double>(0);
    return [now] { return *now += 0.010; };
}

// A new screen whose pictures take longer than a frame's budget goes up over several frames:
// until every picture is on the card the frame before stays as it was (never a screen half
// drawn), each picture goes up once, and the screen then drawn is the one drawn at once.
TEST_F(RenderParity, ANewScreenOverTheBudgetShowsWholeOnceEveryPictureIsOnTheCard) {
    auto made = engine::Renderer::createOffscreenOnGpu(kWidth, kHeight);
    auto* budgeted = dynamic_cast<engine::GpuRenderer*>(made.get());
    ASSERT_NE(budgeted, nullptr) << "no accelerated renderer: run under Xvfb with Mesa";
    auto software = engine::Renderer::createOffscreen(kWidth, kHeight);
    const engine::Size design(kWidth, kHeight);
    std::vector<engine::RefPtr<engine::Texture>> kept;
    engine::DrawList before, after;
    before.add(pictureQuad(kept, 0, 0, kWidth, kHeight, 200));
    for (int i = 0; i < 6; ++i) {
        after.add(
            pictureQuad(kept, 20.0f + 80.0f * static_cast<float>(i), 100, 70, 300, static_cast<std::uint8_t>(i * 40)));
    }
    budgeted->setDesignViewport(design);
    software->setDesignViewport(design);
    std::vector<std::uint8_t> shown, first, expected;
    int w = 0, h = 0;
    budgeted->render(before, engine::Color4B::BLACK);
    ASSERT_TRUE(budgeted->drewLastFrame());
    ASSERT_TRUE(budgeted->readPixels(first, w, h));
    budgeted->setUploadBudget(engine::UploadBudget(0.025, tenMillisecondsARead()));

    int framesWaited = 0, uploads = 0;
    for (; framesWaited < 20; ++framesWaited) {
        budgeted->render(after, engine::Color4B::BLACK);
        uploads += budgeted->lastFrameStats().uploads;
        if (budgeted->drewLastFrame()) break;
        ASSERT_TRUE(budgeted->readPixels(shown, w, h));
        ASSERT_EQ(shown, first) << "frame " << framesWaited << " of the wait";
    }
    EXPECT_GE(framesWaited, 2) << "six pictures cannot all go up in one frame of that budget";
    EXPECT_LT(framesWaited, 8) << "drawn as soon as the pictures were there, not by the longest wait";
    EXPECT_EQ(uploads, 6);
    software->render(after, engine::Color4B::BLACK);
    ASSERT_TRUE(software->readPixels(expected, w, h));
    ASSERT_TRUE(budgeted->readPixels(shown, w, h));
    EXPECT_LT(compare(expected, shown).meanPerChannel, 0.5);
    engine::AutoreleasePool::current().clear();
}

// How long a new screen waits for its pictures: with no time for them at all, eight frames and
// then it is drawn anyway; not at all after invalidate() (an expose, a screenshot) or without a
// budget.
TEST_F(RenderParity, ANewScreenWaitsForItsPicturesAtMostEightFrames) {
    struct Case {
        const char* name;
        bool zeroBudget;
        bool invalidated;
        int drawnAtFrame;
    };
    const Case cases[] = {
        {"no time for pictures", true, false, 9},
        {"no time, after invalidate", true, true, 1},
        {"no budget", false, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto made = engine::Renderer::createOffscreenOnGpu(kWidth, kHeight);
        auto* gpu = dynamic_cast<engine::GpuRenderer*>(made.get());
        ASSERT_NE(gpu, nullptr) << "no accelerated renderer: run under Xvfb with Mesa";
        if (c.zeroBudget) gpu->setUploadBudget(engine::UploadBudget(0, tenMillisecondsARead()));
        gpu->setDesignViewport(engine::Size(kWidth, kHeight));
        std::vector<engine::RefPtr<engine::Texture>> kept;
        engine::DrawList solid, pictures;
        solid.add(rendertest::rectQuad(0, 0, kWidth, kHeight, engine::Color4B(0, 0, 200, 255)));
        pictures.add(pictureQuad(kept, 10, 10, 100, 100, 250));
        gpu->render(solid, engine::Color4B::BLACK);
        ASSERT_TRUE(gpu->drewLastFrame());
        if (c.invalidated) gpu->invalidate();
        int frame = 1;
        for (; frame <= 20; ++frame) {
            gpu->render(pictures, engine::Color4B::BLACK);
            if (gpu->drewLastFrame()) break;
        }
        EXPECT_EQ(frame, c.drawnAtFrame);
        engine::AutoreleasePool::current().clear();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryScreen, RenderParity, ::testing::ValuesIn(kScreens),
                         [](const ::testing::TestParamInfo<Screen>& info) { return std::string(info.param.name); });

}  // namespace
