// Start-up, background and foreground of the application with no Java side reachable.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "common/GameCommon.h"
#include "engine/io/UserDefault.h"
#include "engine/runtime/Application.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/GLView.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "tests/support/AppFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Boots the application on a headless host and checks what start-up and each trip to the
// background leave behind: search paths, view, audio calls, stored keys and running actions. The
// start-up tests fill a BootOptions first, since frame size, stored values and folder must be in
// place before launch; the lifecycle tests boot with the defaults in SetUp. The take functions
// hand over the lines recorded so far and drop them, so a test that takes twice sees only what
// happened in between. Reads from the store in memory and from its file on disk are kept apart to
// show when a flush happens.
bool contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class GameApplicationStartUp : public bptest::GameAppTest {};

// One frame size and what start-up must make of it. The frame is in pixels of the device, the
// design size in the units the game lays out in.
struct DeviceCase {
    float width;
    float height;
    Lines searchPaths;
    // The design width is fixed for a device class and the height follows the frame on phones: a
    // 720 wide frame scales by 1080 / 720 = 1.5, so 1600 high becomes 2400.
    float designWidth;
    float designHeight;
    bool phoneLine;
};

class GameApplicationDevice : public bptest::GameAppTest, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(GameApplicationDevice, PicksTheFolderAndTheDesignResolutionOfTheDeviceClass) {
    const DeviceCase c = GetParam();
    bptest::BootOptions options;
    options.frameWidth = c.width;
    options.frameHeight = c.height;
    // Boot comes after the frame size is set, because launch picks the folder and the design size
    // from it.
    boot(options);
    // Without a Java side the language is unknown, which counts as English (searched last).
    EXPECT_EQ(searchPaths(), c.searchPaths);
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getDesignResolutionSize().width, c.designWidth);
    EXPECT_EQ(view->getDesignResolutionSize().height, c.designHeight);
    // Comparing with the flag checks both ways: the line must be there for a phone and must be
    // missing for the pad.
    EXPECT_EQ(contains(takeLog(), "isIphone"), c.phoneLine);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, GameApplicationDevice,
    ::testing::Values(DeviceCase{768, 1024, {"res/pad", "res", "res/common", "en_lproj"}, 1536, 2048, false},
                      DeviceCase{1080, 1920, {"res/phone/", "res", "res/common", "en_lproj"}, 1080, 1920, true},
                      // A taller phone sees more of the design height (fixed width).
                      DeviceCase{720, 1600, {"res/phone/", "res", "res/common", "en_lproj"}, 1080, 2400, true}));

TEST_F(GameApplicationStartUp, MakesItsOwnViewTitledMyGameWhenTheHostMadeNone) {
    bptest::BootOptions options;
    // A frame of 0 by 0 leaves the host without a view, so the application has to create one
    // during launch.
    options.frameWidth = 0;
    options.frameHeight = 0;
    boot(options);
    const engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getViewName(), "My Game");
    // The window is half the design size in both directions, 540 * 2 = 1080 and 960 * 2 = 1920, so
    // the whole design area fits without cropping.
    EXPECT_EQ(view->getFrameSize(), engine::Size(540, 960));
    EXPECT_EQ(view->getDesignResolutionSize(), engine::Size(1080, 1920));
}

TEST_F(GameApplicationStartUp, KeepsTheViewTheHostMade) {
    bptest::BootOptions options;
    options.frameWidth = 1536;
    options.frameHeight = 2048;
    // Holding the launch back splits the boot in two, so the host's view can be noted before the
    // application gets to run.
    options.launch = false;
    boot(options);
    const engine::GLView* before = engine::Director::getInstance()->getOpenGLView();
    ASSERT_NE(before, nullptr);
    ASSERT_TRUE(host().launch());
    // The same pointer is asked for, as an equal frame size alone would also fit a newly made
    // view.
    EXPECT_EQ(engine::Director::getInstance()->getOpenGLView(), before);
    EXPECT_EQ(before->getFrameSize(), engine::Size(1536, 2048));
}

TEST_F(GameApplicationStartUp, AsksForEightBitColourDepth24AndStencil8) {
    engine::GLContextAttrs odd;
    // Each value differs from the one expected below, so a match proves that start-up wrote the
    // field and did not just find it so.
    odd.redBits = odd.greenBits = odd.blueBits = odd.alphaBits = 1;
    odd.depthBits = odd.stencilBits = 0;
    engine::Application::setGLContextAttrs(odd);
    boot();
    const engine::GLContextAttrs attrs = engine::Application::getGLContextAttrs();
    EXPECT_EQ(attrs.redBits, 8);
    EXPECT_EQ(attrs.greenBits, 8);
    EXPECT_EQ(attrs.blueBits, 8);
    EXPECT_EQ(attrs.alphaBits, 8);
    EXPECT_EQ(attrs.depthBits, 24);
    EXPECT_EQ(attrs.stencilBits, 8);
}

TEST_F(GameApplicationStartUp, RunsAtFortyFramesWithoutStatisticsAndHasAFirstScene) {
    boot();
    engine::Director* director = engine::Director::getInstance();
    // Forty frames a second is an interval of 1 / 40 = 0.025 seconds.
    EXPECT_DOUBLE_EQ(director->getAnimationInterval(), 1.0 / 40);
    EXPECT_FALSE(director->isDisplayStats());
    // One frame runs before the scene is read, because a scene handed to the director takes over
    // at the next frame.
    host().step();
    EXPECT_NE(director->getRunningScene(), nullptr);
    EXPECT_EQ(&app(), engine::Application::getInstance());
}

TEST_F(GameApplicationStartUp, LoadsTheSoundsThenStartsTheMusic) {
    boot();
    const Lines audio = takeAudio();
    ASSERT_FALSE(audio.empty());
    EXPECT_EQ(audio.front(), "preload music sounds_android/bgMusic.mp3");
    EXPECT_EQ(audio.back(), "play music sounds_android/bgMusic.mp3 loop");
    const auto volumes = std::find(audio.begin(), audio.end(), "music volume 0.40");
    ASSERT_NE(volumes, audio.end());
    // Loading ends with the music volume, and the play call is the last line. With one music
    // preload, eight effects and two volumes the music volume has index 10, so the play call must
    // come at 11 or later.
    EXPECT_LT(volumes - audio.begin(), static_cast<long>(audio.size()) - 1) << "the music started before loading";
}

TEST_F(GameApplicationStartUp, MusicSwitchedOffStaysSilentAtLaunch) {
    bptest::BootOptions options;
    options.store["stopPlayBgMusic"] = true;
    boot(options);
    const Lines audio = takeAudio();
    EXPECT_FALSE(contains(audio, "play music sounds_android/bgMusic.mp3 loop"));
    // Silence is made by an explicit stop as the last call, not merely by leaving the play call
    // out.
    EXPECT_EQ(audio.back(), "stop music");
}

TEST_F(GameApplicationStartUp, AFirstLaunchRecordsTheUnknownLanguageWithoutFlushingIt) {
    // Not the first run of the game: the main menu then writes nothing, so any flush would be
    // start-up's own.
    bptest::BootOptions options;
    options.store["FirstRun"] = true;
    boot(options);
    // The fallback 99 is a value start-up does not store, so a missing key would show as 99 and
    // not pass for the unknown language, -1.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("lastLanguageEnv", 99), -1);
    EXPECT_TRUE(engine::UserDefault::getInstance().hasKey("lastLanguageEnv"));
    // The key is in memory by now, so an empty answer from the file means that nothing has flushed
    // the store since it was set.
    EXPECT_FALSE(storedOnDisk("lastLanguageEnv").has_value()) << "start-up flushed the store";
    // The next flush of any key writes it.
    GameCommon::getInstance()->setGameType(1);
    EXPECT_EQ(storedIntOnDisk("lastLanguageEnv"), -1);
    EXPECT_EQ(languageChangeCount(), 0);
}

TEST_F(GameApplicationStartUp, AnEarlierStoredLanguageIsLeftAsItWas) {
    bptest::BootOptions options;
    // The stored 2 differs from the unknown language, -1, seen at this launch, so an overwrite
    // would show. Launch fills the key only when it is missing.
    options.store["lastLanguageEnv"] = 2;
    boot(options);
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("lastLanguageEnv", 99), 2);
    // The folder follows the current language (unknown: English), not the stored one.
    EXPECT_EQ(searchPaths().back(), "en_lproj");
}

TEST_F(GameApplicationStartUp, ADamagedStoreStillLaunchesOnTheDefaults) {
    // The test names its own folder because the damaged file must lie there before boot opens the
    // store.
    bptest::TempFolder folder;
    {
        std::FILE* file = std::fopen((folder / engine::UserDefault::kFileName).c_str(), "wb");
        ASSERT_NE(file, nullptr);
        std::fputs("\x01\x02 not a store at all", file);
        // Closing the file writes out its buffered bytes, so the store finds them when boot reads
        // it.
        std::fclose(file);
    }
    bptest::BootOptions options;
    options.writablePath = folder.path();
    boot(options);
    EXPECT_EQ(GameCommon::getInstance()->gameType(), 0);
    // The defaults make it a first run, which the main menu has just taken and stored.
    EXPECT_FALSE(GameCommon::getInstance()->isFirstRun());
    EXPECT_EQ(storedBoolOnDisk("FirstRun"), true);
    EXPECT_EQ(takeAudio().back(), "play music sounds_android/bgMusic.mp3 loop");
}

class GameApplicationLifecycle : public bptest::GameAppTest {
protected:
    void SetUp() override { boot(); }
};

TEST_F(GameApplicationLifecycle, TheBackgroundStopsTheLoopAndSetsTheFlagWithoutTouchingSound) {
    // Drops the sounds of start-up, so that the empty list at the end speaks only of the
    // background and the return.
    takeAudio();
    host().enterBackground();
    EXPECT_FALSE(engine::Director::getInstance()->isAnimating());
    EXPECT_TRUE(GameCommon::getInstance()->isRunningInbackground());
    host().enterForeground();
    EXPECT_TRUE(engine::Director::getInstance()->isAnimating());
    EXPECT_FALSE(GameCommon::getInstance()->isRunningInbackground());
    EXPECT_EQ(takeAudio(), Lines{});
}

TEST_F(GameApplicationLifecycle, AStoredUnknownLanguageNeverCountsAsAChange) {
    const Lines before = searchPaths();
    // Launch has stored -1 and each return sees -1 again. Repeating it also compares with a value
    // that an earlier return stored.
    for (int i = 0; i < 3; ++i) {
        host().enterBackground();
        host().enterForeground();
    }
    EXPECT_EQ(languageChangeCount(), 0);
    EXPECT_EQ(searchPaths(), before);
    // Every return stores and flushes what it saw.
    EXPECT_EQ(storedIntOnDisk("lastLanguageEnv"), -1);
}

TEST_F(GameApplicationLifecycle, AReturnGivesOnlyTheGameLayerTheDelayedCall) {
    engine::Scene* scene = engine::Scene::create();
    engine::Layer* game = engine::Layer::create();
    engine::Layer* other = engine::Layer::create();
    // Both layers are plain and differ only in their tag, so an action on one and not the other
    // must come from the look-up by tag.
    scene->addChild(other, 0, 7);
    scene->addChild(game, 0, GameApplication::kGameViewTag);
    engine::Director::getInstance()->replaceScene(scene);
    // The replaced scene becomes the running one at this frame; without it the return would still
    // look for the game layer in the old scene.
    host().step();
    ASSERT_EQ(engine::Director::getInstance()->getRunningScene(), scene);

    host().enterBackground();
    host().enterForeground();
    EXPECT_EQ(game->getNumberOfRunningActions(), 1u);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    host().advance(0.1);
    EXPECT_EQ(game->getNumberOfRunningActions(), 0u) << "the delayed call did not finish within 0.1 s";
}

TEST_F(GameApplicationLifecycle, AReturnWithoutAGameOnScreenSchedulesNothing) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    ASSERT_NE(scene, nullptr);
    host().enterBackground();
    host().enterForeground();
    // The menu scene has no child with the game layer's tag, so neither the scene nor its direct
    // children may get an action.
    EXPECT_EQ(scene->getNumberOfRunningActions(), 0u);
    for (engine::Node* child : scene->getChildren()) EXPECT_EQ(child->getNumberOfRunningActions(), 0u);
}

}  // namespace
