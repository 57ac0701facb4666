// The desktop host on SDL's windowless video driver: the view becomes the window, the mouse one
// touch in design coordinates, Escape the back key, hiding the window a trip to the background,
// the app's end the end of the loop, the screenshot option a PNG of the window, and the window's
// size, place and full-screen state kept in window.conf for the next run.
#include "engine/host/DesktopHost.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "tests/engine/io/IoTestSupport.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using engine::Vec2;

SDL_Window* theWindow() {
    for (Uint32 id = 1; id < 64; ++id) {
        if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
    }
    return nullptr;
}

void pushMouse(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.state = SDL_BUTTON_LMASK;
    } else {
        e.button.button = SDL_BUTTON_LEFT;
        e.button.x = x;
        e.button.y = y;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    }
    SDL_PushEvent(&e);
}

void pushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    SDL_PushEvent(&e);
}

// An application whose scene runs a script, one step a frame, and writes down what reaches it.
class ScriptedApp : public engine::Application {
public:
    std::vector<std::function<void()>> script;
    std::vector<std::string> journal;
    bool makeView = true;
    engine::Size frame{540, 960};

    bool applicationDidFinishLaunching() override {
        engine::Director* director = engine::Director::getInstance();
        if (makeView && !director->getOpenGLView()) {
            director->setOpenGLView(
                engine::GLView::createWithRect("scripted", engine::Rect(0, 0, frame.width, frame.height)));
        }
        if (engine::GLView* view = director->getOpenGLView()) {
            view->setDesignResolutionSize(1080, 1920, engine::ResolutionPolicy::FIXED_WIDTH);
        }
        engine::Scene* scene = engine::Scene::create();
        scene->addChild(engine::LayerColor::create(engine::Color4B(0, 200, 0, 255), 540, 960));
        auto* touches = engine::EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](engine::Touch* t, engine::Event*) {
            note("began", t->getLocation());
            return true;
        };
        touches->onTouchMoved = [this](engine::Touch* t, engine::Event*) { note("moved", t->getLocation()); };
        touches->onTouchEnded = [this](engine::Touch* t, engine::Event*) { note("ended", t->getLocation()); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
        auto* keys = engine::EventListenerKeyboard::create();
        keys->onKeyPressed = [this](engine::KeyCode k, engine::Event*) {
            journal.push_back("pressed " + std::to_string(static_cast<int>(k)));
        };
        keys->onKeyReleased = [this](engine::KeyCode k, engine::Event*) {
            journal.push_back("released " + std::to_string(static_cast<int>(k)));
        };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
        scene->schedule(
            [this](float) {
                if (step_ < script.size()) script[step_++]();
            },
            "script");
        director->runWithScene(scene);
        return true;
    }
    void applicationDidEnterBackground() override { journal.push_back("background"); }
    void applicationWillEnterForeground() override { journal.push_back("foreground"); }

private:
    void note(const char* what, const Vec2& p) {
        char line[64];
        std::snprintf(line, sizeof line, "%s %.0f,%.0f", what, p.x, p.y);
        journal.emplace_back(line);
    }
    std::size_t step_ = 0;
};

class DesktopHostTest : public rendertest::RenderFixture {
protected:
    void SetUp() override {
        RenderFixture::SetUp();
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    }
    void TearDown() override {
        ::unsetenv("SDL_VIDEODRIVER");
        ::unsetenv("SDL_AUDIODRIVER");
        RenderFixture::TearDown();
    }
    engine::DesktopHost::Options options() const {
        engine::DesktopHost::Options o;
        o.resourceRoot = folder;
        // The dummy video driver's screen is 1024 x 768: a phone frame would open fitted to it.
        o.windowWidth = 540;
        o.windowHeight = 960;
        return o;
    }
};

TEST_F(DesktopHostTest, MouseBecomesOneTouchInDesignCoordinatesAndEscapeTheBackKey) {
    ScriptedApp app;
    app.script = {
        [] {
            pushMouse(SDL_MOUSEBUTTONDOWN, 270, 480);  // the window's centre
            pushMouse(SDL_MOUSEMOTION, 300, 500);
            pushMouse(SDL_MOUSEBUTTONUP, 300, 500);
            pushMouse(SDL_MOUSEMOTION, 10, 10);  // no button: no touch
        },
        [] {
            pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
            pushKey(SDL_KEYUP, SDLK_ESCAPE);
            pushKey(SDL_KEYUP, SDLK_BACKSPACE);
            pushKey(SDL_KEYUP, SDLK_a);  // not a key the engine names
        },
        [] {},
        [] { engine::Director::getInstance()->end(); },
    };
    engine::DesktopHost host(options());
    EXPECT_EQ(host.run(), 0);
    const std::vector<std::string> want = {"began 540,960", "moved 600,920", "ended 600,920",
                                           "pressed 6",     "released 6",    "released 6"};
    EXPECT_EQ(app.journal, want);
}

TEST_F(DesktopHostTest, HidingTheWindowIsATripToTheBackgroundWithNothingDrawnAndShowingItTheReturn) {
    ScriptedApp app;
    // Whether this frame draws (a frame draws through the director's renderer, if it has one).
    const auto noteDrawing = [&app] {
        app.journal.push_back(engine::Director::getInstance()->getRenderer() ? "drawing" : "not drawing");
    };
    app.script = {
        [] { SDL_HideWindow(theWindow()); }, noteDrawing, noteDrawing,
        [] { SDL_ShowWindow(theWindow()); }, noteDrawing, [] { engine::Director::getInstance()->end(); },
    };
    engine::DesktopHost host(options());
    EXPECT_EQ(host.run(), 0);
    EXPECT_EQ(app.journal,
              (std::vector<std::string>{"background", "not drawing", "not drawing", "foreground", "drawing"}));
}

TEST_F(DesktopHostTest, TheWindowTakesTheViewsTitleAndFrameSize) {
    ScriptedApp app;
    app.frame = engine::Size(300, 400);
    std::string title;
    int w = 0, h = 0;
    app.script = {[&] {
        SDL_Window* window = theWindow();
        title = SDL_GetWindowTitle(window);
        SDL_GetWindowSize(window, &w, &h);
        engine::Director::getInstance()->end();
    }};
    engine::DesktopHost::Options o = options();
    o.windowWidth = o.windowHeight = 0;  // the frame's size: it fits the screen
    engine::DesktopHost host(o);
    EXPECT_EQ(host.run(), 0);
    EXPECT_EQ(title, "scripted");
    EXPECT_EQ(w, 300);
    EXPECT_EQ(h, 400);
}

TEST_F(DesktopHostTest, OptionsMakeTheViewBeforeLaunchAndWithoutOneTheHostMakesAPhoneSizedOne) {
    struct Case {
        float optionW, optionH;
        bool appMakesView;
        int wantW, wantH;
    };
    // The phone frame (540 x 960) does not fit the dummy driver's 1024 x 768 screen: the window
    // opens at 90 % of its height, with the frame's shape.
    for (const Case c : {Case{360, 480, true, 360, 480}, Case{0, 0, false, 388, 691}}) {
        ScriptedApp app;
        app.makeView = c.appMakesView;
        int w = 0, h = 0;
        app.script = {[&] {
            SDL_GetWindowSize(theWindow(), &w, &h);
            engine::Director::getInstance()->end();
        }};
        engine::DesktopHost::Options o = options();
        o.windowWidth = o.windowHeight = 0;
        o.frameWidth = c.optionW;
        o.frameHeight = c.optionH;
        engine::DesktopHost host(o);
        EXPECT_EQ(host.run(), 0);
        EXPECT_EQ(w, c.wantW);
        EXPECT_EQ(h, c.wantH);
    }
}

TEST_F(DesktopHostTest, ScreenshotOptionSavesTheWindowAndQuits) {
    ScriptedApp app;
    engine::DesktopHost::Options o = options();
    o.screenshotPath = folder + "/window.png";
    o.screenshotAfterSeconds = 0;
    engine::DesktopHost host(o);
    EXPECT_EQ(host.run(), 0);
    engine::Texture* shot = engine::Texture::createWithFile(o.screenshotPath);
    ASSERT_NE(shot, nullptr);
    EXPECT_EQ(shot->getWidth(), 540);
    EXPECT_EQ(shot->getHeight(), 960);
    // The scene's green layer fills the lower left quarter (540 x 960 design points).
    const auto& px = shot->getPixels();
    const std::size_t lowerLeft = (static_cast<std::size_t>(900) * 540 + 100) * 4;
    const std::size_t upperRight = (static_cast<std::size_t>(100) * 540 + 400) * 4;
    EXPECT_EQ(px[lowerLeft + 1], 200);
    EXPECT_EQ(px[upperRight + 1], 0);
}

// The X input method SDL opens reads no table of compose sequences (the game reads no text),
// unless the user names one: theirs is left as it is.
TEST_F(DesktopHostTest, XInputReadsNoComposeTableUnlessTheUserNamesOne) {
    const char* before = std::getenv("XCOMPOSEFILE");
    const std::string saved = before ? before : "";
    for (const std::string own : {"", "/home/someone/.XCompose"}) {
        if (own.empty()) {
            ::unsetenv("XCOMPOSEFILE");
        } else {
            ::setenv("XCOMPOSEFILE", own.c_str(), 1);
        }
        logLines.clear();
        ScriptedApp app;
        app.script = {[] { engine::Director::getInstance()->end(); }};
        engine::DesktopHost host(options());
        EXPECT_EQ(host.run(), 0);
        const char* named = std::getenv("XCOMPOSEFILE");
        ASSERT_NE(named, nullptr);
        EXPECT_EQ(std::string(named), own.empty() ? "/dev/null" : own);
        EXPECT_EQ(logLinesStartingWith("DesktopHost: X input reads no compose table").size(), own.empty() ? 1u : 0u);
    }
    if (before) {
        ::setenv("XCOMPOSEFILE", saved.c_str(), 1);
    } else {
        ::unsetenv("XCOMPOSEFILE");
    }
}

TEST_F(DesktopHostTest, ClosingTheWindowEndsTheLoop) {
    ScriptedApp app;
    int framesAfterQuit = 0;
    app.script = {[] {
                      SDL_Event e{};
                      e.type = SDL_QUIT;
                      SDL_PushEvent(&e);
                  },
                  [&] { ++framesAfterQuit; }, [&] { ++framesAfterQuit; }};
    engine::DesktopHost host(options());
    EXPECT_EQ(host.run(), 0);
    EXPECT_EQ(framesAfterQuit, 0);
}

TEST_F(DesktopHostTest, OnlyThePhonesKeysReachTheGame) {
    ScriptedApp app;
    app.script = {
        [] {
            for (SDL_Keycode key : {SDLK_p, SDLK_SPACE, SDLK_RETURN, SDLK_F11, SDLK_1, SDLK_TAB, SDLK_UP, SDLK_a}) {
                pushKey(SDL_KEYDOWN, key);
                pushKey(SDL_KEYUP, key);
            }
            pushKey(SDL_KEYDOWN, SDLK_ESCAPE);
            pushKey(SDL_KEYUP, SDLK_ESCAPE);
            pushKey(SDL_KEYDOWN, SDLK_APPLICATION);
            pushKey(SDL_KEYUP, SDLK_APPLICATION);
        },
        [] {},
        [] { engine::Director::getInstance()->end(); },
    };
    engine::DesktopHost host(options());
    EXPECT_EQ(host.run(), 0);
    EXPECT_EQ(app.journal, (std::vector<std::string>{"pressed 6", "released 6", "pressed 15", "released 15"}));
}

TEST_F(DesktopHostTest, AWiderWindowLetterboxesTheFrameAndTouchesMapThroughTheSameFit) {
    ScriptedApp app;
    app.script = {
        [] {
            // 1080 x 960 points: the 540 x 960 frame is drawn from x = 270 to 810.
            pushMouse(SDL_MOUSEBUTTONDOWN, 270, 0);  // the design area's top left corner
            pushMouse(SDL_MOUSEMOTION, 540, 480);    // its middle
            pushMouse(SDL_MOUSEBUTTONUP, 810, 960);  // its lower right corner
        },
        [] {},
        [] { engine::Director::getInstance()->end(); },
    };
    engine::DesktopHost::Options o = options();
    o.windowWidth = 1080;
    engine::DesktopHost host(o);
    EXPECT_EQ(host.run(), 0);
    EXPECT_EQ(app.journal, (std::vector<std::string>{"began 0,1920", "moved 540,960", "ended 1080,0"}));
}

TEST_F(DesktopHostTest, HidingTheWindowMidDragEndsTheTouchInTheBackgroundWhereItWasAndPausesTheSoundDevice) {
    ScriptedApp app;
    std::vector<bool> paused;
    auto devicePaused = [] {
        auto* mixer = dynamic_cast<engine::MixerAudioBackend*>(engine::AudioEngine::getInstance().getBackend());
        return mixer && mixer->isOutputPaused();
    };
    app.script = {
        [] {
            pushMouse(SDL_MOUSEBUTTONDOWN, 270, 480);
            pushMouse(SDL_MOUSEMOTION, 300, 500);
        },
        [&] {
            paused.push_back(devicePaused());
            SDL_HideWindow(theWindow());
        },
        [&] { paused.push_back(devicePaused()); },
        [] { SDL_ShowWindow(theWindow()); },
        [&] {
            paused.push_back(devicePaused());
            // The release that the hidden window never saw is not a second end.
            pushMouse(SDL_MOUSEBUTTONUP, 300, 500);
        },
        [] {},
        [] { engine::Director::getInstance()->end(); },
    };
    engine::DesktopHost host(options());
    EXPECT_EQ(host.run(), 0);
    // As a finger lifted while a phone's app is away: the end reaches the game in the background,
    // where it was dragged to (the play screen ignores it there and drops on the return).
    EXPECT_EQ(app.journal, (std::vector<std::string>{"began 540,960", "moved 600,920", "background", "ended 600,920",
                                                     "foreground"}));
    EXPECT_EQ(paused, (std::vector<bool>{false, true, false}));
}

TEST_F(DesktopHostTest, ClosingTheWindowAsksTheApplicationFirstAndGoesOnWhenItDoes) {
    ScriptedApp app;
    int asked = 0;
    int framesAfterClosing = 0;
    app.script = {
        [&] {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = SDL_WINDOWEVENT_CLOSE;
            e.window.windowID = SDL_GetWindowID(theWindow());
            SDL_PushEvent(&e);
        },
        [&] { ++framesAfterClosing; },
        [&] { engine::Director::getInstance()->end(); },
    };
    engine::DesktopHost::Options o = options();
    o.askBeforeClosing = [&] {
        ++asked;
        return true;
    };
    engine::DesktopHost host(o);
    EXPECT_EQ(host.run(), 0);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(framesAfterClosing, 1);
}

// The window's size, place and full-screen state go to window.conf when it closes and come back
// at the next start; a place off every screen is not taken up again.
TEST_F(DesktopHostTest, TheWindowsSizePlaceAndFullScreenAreKeptForTheNextRun) {
    const std::string conf = folder + "/config/blockpuzzle/window.conf";
    engine::DesktopHost::Options o = options();
    o.windowWidth = o.windowHeight = 0;
    o.windowStateFile = conf;
    struct Seen {
        int x = 0, y = 0, w = 0, h = 0;
        bool fullscreen = false;
    };
    const auto look = [](Seen& seen) {
        SDL_Window* window = theWindow();
        SDL_GetWindowPosition(window, &seen.x, &seen.y);
        SDL_GetWindowSize(window, &seen.w, &seen.h);
        seen.fullscreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
    };
    const auto end = [] { engine::Director::getInstance()->end(); };
    {
        ScriptedApp app;
        app.script = {[] {
                          SDL_SetWindowPosition(theWindow(), 120, 40);
                          SDL_SetWindowSize(theWindow(), 300, 500);
                      },
                      [] {}, end};
        engine::DesktopHost host(o);
        EXPECT_EQ(host.run(), 0);
    }
    EXPECT_EQ(iotest::readFile(conf).substr(iotest::readFile(conf).find('\n') + 1),
              "x=120\ny=40\nwidth=300\nheight=500\nfullscreen=0\n");

    // Back where it was; then full screen, and closed so.
    Seen second;
    {
        ScriptedApp app;
        app.script = {[&] { look(second); },
                      [] {
                          pushKey(SDL_KEYDOWN, SDLK_F11);
                          pushKey(SDL_KEYUP, SDLK_F11);
                      },
                      [] {}, end};
        engine::DesktopHost host(o);
        EXPECT_EQ(host.run(), 0);
    }
    EXPECT_EQ(second.x, 120);
    EXPECT_EQ(second.y, 40);
    EXPECT_EQ(second.w, 300);
    EXPECT_EQ(second.h, 500);
    EXPECT_FALSE(second.fullscreen);
    // Full screen, with the size it comes back to.
    EXPECT_NE(iotest::readFile(conf).find("x=120\ny=40\nwidth=300\nheight=500\nfullscreen=1\n"), std::string::npos)
        << iotest::readFile(conf);

    Seen third;
    {
        ScriptedApp app;
        app.script = {[&] { look(third); }, end};
        engine::DesktopHost host(o);
        EXPECT_EQ(host.run(), 0);
    }
    EXPECT_TRUE(third.fullscreen);

    // A place on a screen that has gone: the kept size, centred on the screen there is (the dummy
    // driver's 1024 x 768).
    iotest::writeFile(conf, "x=5000\ny=-3000\nwidth=300\nheight=500\nfullscreen=0\n");
    Seen fourth;
    {
        ScriptedApp app;
        app.script = {[&] { look(fourth); }, end};
        engine::DesktopHost host(o);
        EXPECT_EQ(host.run(), 0);
    }
    EXPECT_EQ(fourth.w, 300);
    EXPECT_EQ(fourth.h, 500);
    EXPECT_EQ(fourth.x, (1024 - 300) / 2);
    EXPECT_EQ(fourth.y, (768 - 500) / 2);

    // A file that no window wrote (a size of 3 points) is passed over: the window opens afresh.
    iotest::writeFile(conf, "x=10\ny=10\nwidth=3\nheight=500\nfullscreen=0\n");
    Seen fifth;
    {
        ScriptedApp app;
        app.script = {[&] { look(fifth); }, end};
        engine::DesktopHost host(o);
        EXPECT_EQ(host.run(), 0);
    }
    EXPECT_EQ(fifth.h, 691);  // the phone frame fitted to 90 % of the screen's height
}

}  // namespace
