// The headless host: virtual time, injected touches and keys, captured logs and audio,
// screenshots, and a clean engine for the next host.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/audio/AudioEngine.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/host/HeadlessHost.h"
#include "engine/io/FileUtils.h"
#include "engine/render/Renderer.h"
#include "engine/render/image/Texture.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "tests/support/TempFolder.h"

using namespace engine;
using Lines = std::vector<std::string>;

namespace {

// An application that shows one scene, notes the host's calls, and listens to input.
class ProbeApp : public Application {
public:
    // Runs inside host.launch(), so the view, scene and listeners exist before a test sends its
    // first touch or key.
    bool applicationDidFinishLaunching() override {
        calls.push_back("launched");
        Director* director = Director::getInstance();
        // A view made beforehand is kept, which lets makeGLView() choose the frame size; otherwise
        // the frame is 540 x 960.
        if (!director->getOpenGLView()) director->setOpenGLView(GLView::createWithRect("probe", Rect(0, 0, 540, 960)));
        // With the width fixed at 1080, the visible height follows the frame's shape: 540 x 960
        // gives 1920, 768 x 1024 gives 1024 * 1080 / 768 = 1440.
        director->getOpenGLView()->setDesignResolutionSize(1080, 1920, ResolutionPolicy::FIXED_WIDTH);
        // One frame is 0.025 s, and the frame counts and clock values in the time test are worked
        // out from it.
        director->setAnimationInterval(1.0 / 40);
        Scene* scene = Scene::create();
        scene->addChild(LayerColor::create(Color4B(0, 0, 255, 255), 1080, 960));  // lower half blue
        auto* touches = EventListenerTouchOneByOne::create();
        touches->onTouchBegan = [this](Touch* t, Event*) {
            note("began", t->getLocation());
            // Answering true claims the touch; with false the listener would get no moved or ended
            // calls for it.
            return true;
        };
        touches->onTouchMoved = [this](Touch* t, Event*) { note("moved", t->getLocation()); };
        touches->onTouchEnded = [this](Touch* t, Event*) { note("ended", t->getLocation()); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(touches, scene);
        auto* keys = EventListenerKeyboard::create();
        keys->onKeyPressed = [this](KeyCode k, Event*) { calls.push_back("pressed " + std::to_string(int(k))); };
        keys->onKeyReleased = [this](KeyCode k, Event*) { calls.push_back("released " + std::to_string(int(k))); };
        director->getEventDispatcher()->addEventListenerWithSceneGraphPriority(keys, scene);
        director->runWithScene(scene);
        // These two lines go to separate logs, and the capture test expects each in its own and
        // nowhere else.
        log("launch done");
        systemLog("main", "hello %d", 1);
        return launchAnswer;
    }
    void applicationDidEnterBackground() override { calls.push_back("background"); }
    void applicationWillEnterForeground() override { calls.push_back("foreground"); }
    void initGLContextAttrs() override { calls.push_back("attrs"); }

    // Cuts coordinates to whole numbers and adds the frame count at the moment of delivery, so a
    // test can check when an event came as well as where.
    void note(const char* phase, const Vec2& p) {
        calls.push_back(std::string(phase) + " " + std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) +
                        " frame " + std::to_string(Director::getInstance()->getTotalFrames()));
    }
    Lines calls;
    bool launchAnswer = true;
};

}  // namespace

TEST(HeadlessHost, LaunchAsksForContextAttributesThenReportsTheEndOfLaunching) {
    HeadlessHost host;
    ProbeApp app;
    EXPECT_TRUE(host.launch());
    EXPECT_EQ(app.calls, (Lines{"attrs", "launched"}));
    // launch() hands back the application's own answer, so a second launch with the answer turned
    // to false must report failure.
    app.launchAnswer = false;
    EXPECT_FALSE(host.launch());
}

TEST(HeadlessHost, LaunchWithoutAnApplicationFailsWithALogLine) {
    HeadlessHost host;
    EXPECT_FALSE(host.launch());
    EXPECT_EQ(host.takeLog(), (Lines{"HeadlessHost: no application to launch"}));
}

TEST(HeadlessHost, StepsVirtualTimeAndTheWallClockByTheAnimationInterval) {
    HeadlessHost::Options options;
    options.clockStart = 1000;
    HeadlessHost host(options);
    ProbeApp app;
    host.launch();
    EXPECT_TRUE(WallClock::isVirtual());
    EXPECT_EQ(WallClock::time(), 1000);
    // One step moves both clocks by the same 0.025 s: the virtual time counts from 0, the wall
    // clock from clockStart.
    host.step();
    EXPECT_DOUBLE_EQ(host.getVirtualTime(), 0.025);
    EXPECT_DOUBLE_EQ(WallClock::now(), 1000.025);
    // 0.2 / 0.025 = 8 frames, and with the single step before them the total is 9.
    host.advance(0.2);  // whole frames covering 0.2 s: eight
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 9u);
    host.advance(0.01);  // at least one frame
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 10u);
    // Ten frames make 0.25 s, so the wall clock stands at 1000.25 and time() still gives the whole
    // second 1000. Another full second takes it to 1001.25, read as 1001.
    EXPECT_EQ(WallClock::time(), 1000);
    host.advance(1);
    EXPECT_EQ(WallClock::time(), 1001);
}

TEST(HeadlessHost, LocalTimeIsUtcAndTheRandomNumberIsSeeded) {
    HeadlessHost::Options options;
    // The first number is a whole count of days (20454 * 86400), so the rest is the time of day,
    // 12:34:10. Any zone offset would show up in the hour or minute.
    options.clockStart = 1767225600 + 12 * 3600 + 34 * 60 + 10;
    options.randomSeed = 42;
    float first;
    {
        // The inner scope ends the first host before the second is built. Each draw must be the
        // first after its host starts, since an extra one would shift the sequence.
        HeadlessHost host(options);
        const std::tm t = WallClock::localTime();
        EXPECT_EQ(t.tm_hour, 12);
        EXPECT_EQ(t.tm_min, 34);
        EXPECT_EQ(t.tm_sec, 10);
        first = Random::uniform01();
    }
    HeadlessHost again(options);
    EXPECT_EQ(Random::uniform01(), first);
}

TEST(HeadlessHost, TouchesArriveInDesignCoordinatesOneFrameAfterEach) {
    HeadlessHost host;
    ProbeApp app;
    host.launch();
    // Drops the calls noted during launch so that only input is compared.
    app.calls.clear();
    host.touchDown({100, 200});
    host.touchMove({150, 250});
    host.touchUp({150, 260});
    host.tap({5, 6});
    // Each call delivers its event and then runs a frame, so the first touch sees frame 0 and the
    // next frame 1. A tap is a down and an up, two frames, which brings the total to 5.
    EXPECT_EQ(app.calls, (Lines{"began 100,200 frame 0", "moved 150,250 frame 1", "ended 150,260 frame 2",
                                "began 5,6 frame 3", "ended 5,6 frame 4"}));
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 5u);
}

TEST(HeadlessHost, KeysArriveAsPressAndReleaseOneFrameAfterEach) {
    HeadlessHost host;
    ProbeApp app;
    host.launch();
    app.calls.clear();
    host.key(KeyCode::KEY_BACK);
    host.keyRelease(KeyCode::KEY_ENTER);
    // key() sends a press and a release, a frame after each; keyRelease() sends a release alone,
    // even with no press before it. That makes three frames, and the numbers are the key codes'
    // enum values.
    EXPECT_EQ(app.calls, (Lines{"pressed 6", "released 6", "released 35"}));
    EXPECT_EQ(Director::getInstance()->getTotalFrames(), 3u);
}

TEST(HeadlessHost, BackgroundAndForegroundGoToTheApplication) {
    HeadlessHost host;
    ProbeApp app;
    // No launch is needed for these calls to arrive, so the list holds nothing else.
    host.enterBackground();
    host.enterForeground();
    EXPECT_EQ(app.calls, (Lines{"background", "foreground"}));
}

TEST(HeadlessHost, KeepsNoLogLinesWhileToldNotTo) {
    HeadlessHost host;
    log("kept");
    host.setKeepingLog(false);
    log("dropped");
    EXPECT_TRUE(host.takeLog().empty()) << "the lines kept before go too";
    host.setKeepingLog(true);
    log("kept again");
    EXPECT_EQ(host.takeLog(), (Lines{"kept again"}));
}

TEST(HeadlessHost, CapturesTheDebugAndSystemLogsAndTheAudioCalls) {
    HeadlessHost host;
    ProbeApp app;
    host.launch();
    EXPECT_EQ(host.takeLog(), (Lines{"launch done"}));
    // Taking the log also empties it, so each check sees only what was logged since the last one.
    EXPECT_TRUE(host.takeLog().empty());
    log("later %s", "line");
    EXPECT_EQ(host.takeLog(), (Lines{"later line"}));
    // The system log still holds its launch line because takeLog() does not drain it; the tag is
    // put before the text.
    EXPECT_EQ(host.takeSystemLog(), (Lines{"main: hello 1"}));

    AudioEngine::getInstance().playEffect("click.mp3");
    AudioEngine::getInstance().stopBackgroundMusic();
    EXPECT_EQ(host.takeAudio(), (Lines{"play effect click.mp3", "stop music"}));
    EXPECT_TRUE(host.takeAudio().empty());
}

TEST(HeadlessHost, AFreshWritableFolderIsMadeAndRemovedAtTheEnd) {
    std::string folder;
    {
        HeadlessHost host;
        folder = host.getWritablePath();
        ASSERT_FALSE(folder.empty());
        EXPECT_TRUE(std::filesystem::is_directory(folder));
        EXPECT_EQ(FileUtils::getInstance().getWritablePath(), folder);
        EXPECT_EQ(FileUtils::getInstance().getResourceRoot(), HeadlessHost::defaultResourceRoot());
    }
    EXPECT_FALSE(std::filesystem::exists(folder));

    // A folder the test names is used and left in place.
    bptest::TempFolder given("host-given");
    {
        HeadlessHost::Options options;
        options.writablePath = given.path();
        options.resourceRoot = "/somewhere/else";
        HeadlessHost host(options);
        // The host adds the closing slash, so a file name can be appended directly to the writable
        // path, as the screenshot tests do.
        EXPECT_EQ(FileUtils::getInstance().getWritablePath(), given.path() + "/");
        EXPECT_EQ(FileUtils::getInstance().getResourceRoot(), "/somewhere/else");
    }
    EXPECT_TRUE(std::filesystem::is_directory(given.path()));
}

TEST(HeadlessHost, SavesAScreenshotOfTheRunningSceneAtTheFrameSize) {
    HeadlessHost host;
    ProbeApp app;
    host.launch();
    host.step();
    const std::string path = host.getWritablePath() + "shot.png";
    ASSERT_TRUE(host.saveScreenshot(path));
    RefPtr<Texture> shot(Texture::createWithFile(path));
    ASSERT_NE(shot.get(), nullptr);
    ASSERT_EQ(shot->getWidth(), 540);
    ASSERT_EQ(shot->getHeight(), 960);
    // Rows run from the top: the lower half is the blue layer, the upper half the clear colour.
    const auto pixel = [&](int x, int y) {
        // Four bytes per pixel, row after row: pixel (270, 900) starts at byte (900 * 540 + 270) *
        // 4 = 1945080.
        const std::size_t i = (std::size_t(y) * 540 + x) * 4;
        return Color4B(shot->getPixels()[i], shot->getPixels()[i + 1], shot->getPixels()[i + 2],
                       shot->getPixels()[i + 3]);
    };
    // The layer covers 960 of 1920 design units from the bottom, which is rows 480 to 959 of the
    // picture; row 900 lies inside it and row 100 above it.
    EXPECT_EQ(pixel(270, 900), Color4B(0, 0, 255, 255));
    EXPECT_EQ(pixel(270, 100), Color4B(0, 0, 0, 255));
}

TEST(HeadlessHost, AScreenshotWithoutAViewFailsWithALogLine) {
    HeadlessHost host;
    // Neither launch() nor makeGLView() has run, so there is no view to draw.
    EXPECT_FALSE(host.saveScreenshot(host.getWritablePath() + "none.png"));
    EXPECT_EQ(host.takeLog(), (Lines{"HeadlessHost: no view to take a screenshot of"}));
}

TEST(HeadlessHost, DrawingEveryFrameUsesAnOffscreenRendererAtTheFrameSize) {
    HeadlessHost::Options options;
    options.drawing = true;
    HeadlessHost host(options);
    ProbeApp app;
    host.launch();
    host.step();
    Renderer* renderer = Director::getInstance()->getRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->pixelWidth(), 540);
    EXPECT_EQ(renderer->pixelHeight(), 960);
}

TEST(HeadlessHost, MakeGLViewSetsTheFrameBeforeLaunch) {
    HeadlessHost host;
    ProbeApp app;
    // Must come before launch(), where the application makes its own view if it finds none.
    host.makeGLView(768, 1024);
    host.launch();
    EXPECT_EQ(Director::getInstance()->getOpenGLView()->getFrameSize(), Size(768, 1024));
    EXPECT_EQ(Director::getInstance()->getVisibleSize(), Size(1080, 1440));
}

TEST(HeadlessHost, TearsTheEngineDownSoThatHostsCanFollowOneAnother) {
    std::vector<std::string> outside;
    // Set before any host exists, to show that each host takes the log over while it lives and
    // gives it back afterwards.
    setDebugLogSink([&](const std::string& l) { outside.push_back(l); });
    const char* zoneBefore = std::getenv("TZ");
    // Copied into a string because the pointer from getenv may not survive a change to the
    // environment; the marker tells an unset zone from an empty one.
    const std::string zone = zoneBefore ? zoneBefore : "<unset>";
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        HeadlessHost host;
        ProbeApp app;
        ASSERT_TRUE(host.launch());
        host.tap({10, 10});
        // The tap alone accounts for both frames; a director left from an earlier round would have
        // counted on from there.
        EXPECT_EQ(Director::getInstance()->getTotalFrames(), 2u);  // a fresh director each time
        EXPECT_EQ(host.takeLog(), (Lines{"launch done"}));         // nothing left from the round before
        AudioEngine::getInstance().playEffect("a.wav");
        EXPECT_EQ(host.takeAudio(), (Lines{"play effect a.wav"}));
    }
    EXPECT_EQ(Director::getInstanceIfExists(), nullptr);
    EXPECT_FALSE(WallClock::isVirtual());
    log("after the hosts");
    // The sink refers to the local list, so it is removed before that list goes away.
    setDebugLogSink({});
    EXPECT_EQ(outside, (Lines{"after the hosts"}));  // the caller's sink is back
    const char* zoneAfter = std::getenv("TZ");
    EXPECT_EQ(zoneAfter ? std::string(zoneAfter) : "<unset>", zone);
}
