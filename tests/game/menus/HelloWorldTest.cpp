// The main menu: first run, themes and their scenery, the texture purge, the phone shifts and the
// settings button, the game-type choice, play, the timeline and the language reload.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/render/image/TextureCache.h"
#include "engine/runtime/EventDispatcher.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/ImageView.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Names are looked up as direct children of the layout root. shownScenery and the unknown-theme
// test both walk this array from front to back, and their results are compared as vectors, so
// every expected list must follow this order. A scenery node not named here is not checked at all.
const char* const kSceneryNames[] = {
    "cloud1",       "cloud2",       "cloud3",        "cloud4",           "brightCloud1",
    "brightCloud2", "brightCloud3", "brightCloud4",  "img_cloud_sunset", "img_cloud_sunset2",
    "img_wave",     "forestEffect", "Particle_snow", "ParticleStar"};

// One row per theme: the theme number goes into the store under isDayMode, and shown lists the
// visible scenery in the order of kSceneryNames. The what field becomes the end of the test's
// name, so it must be unique and hold only letters, digits and underscores.
struct ThemeCase {
    const char* what;
    int theme;
    const char* background;
    const char* title;
    std::vector<std::string> shown;
};

// A node that is absent from the layout counts the same as a hidden one. A renamed node therefore
// shows up as a missing entry in the compared list, not as a crash.
std::vector<std::string> shownScenery(HelloWorld* menu) {
    std::vector<std::string> shown;
    for (const char* name : kSceneryNames) {
        engine::Node* node = menu->rootNode->getChildByName(name);
        if (node && node->isVisible()) shown.emplace_back(name);
    }
    return shown;
}

// The files a mode button shows normally and while pressed.
std::pair<std::string, std::string> picturesOf(const engine::Button* button) {
    return {button->getNormalFile(), button->getPressedFile()};
}

}  // namespace

// Adds nothing to MenuTest but a suite name, and serves as the base of the parameterised suites
// Themes, MenuLayout and PlayButton, which each mix in their own parameter type.
class MainMenu : public MenuTest {};

// ---- first run and the stored game type -------------------------------------------------------

TEST_F(MainMenu, AFirstRunStoresNormalAndHighlightsItsButton) {
    // An earlier Funny choice without the first-run mark is overruled by the first run.
    MenuOptions options;
    options.firstRun = true;
    // The earlier choice must differ from 0, the value a first run stores. With 0 here the test
    // could not tell an overwritten choice from an untouched one.
    options.store["GameType"] = 2;
    startMenu(options);
    HelloWorld* layer = menu();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getTag(), 1000);
    EXPECT_EQ(layer->getLocalZOrder(), 1);

    // The stored key and the getter run opposite ways: FirstRun is true on disk once the first run
    // has been dealt with, and from then on isFirstRun() answers false.
    EXPECT_EQ(storedBoolOnDisk("FirstRun"), true);
    EXPECT_EQ(storedIntOnDisk("GameType"), 0);
    EXPECT_FALSE(GameCommon::getInstance()->isFirstRun());
    // The chosen button is recognised by its normal picture being the same as its pressed one. The
    // other two keep a plain normal picture and show the highlighted one only while pressed.
    EXPECT_EQ(picturesOf(layer->modeButtons[0]),
              std::make_pair(std::string("btn_normal_hl.png"), std::string("btn_normal_hl.png")));
    EXPECT_EQ(picturesOf(layer->modeButtons[1]),
              std::make_pair(std::string("btn_difficult.png"), std::string("btn_difficult_hl.png")));
    EXPECT_EQ(picturesOf(layer->modeButtons[2]),
              std::make_pair(std::string("btn_funny.png"), std::string("btn_funny_hl.png")));
    for (engine::Button* button : layer->modeButtons) {
        EXPECT_EQ(button->getLocalZOrder(), 5);
        EXPECT_EQ(button->getDisabledFile(), "");
    }
}

TEST_F(MainMenu, ALaterRunShowsTheStoredGameTypeAndStoresNothing) {
    MenuOptions options;
    // Type 1 is not what a first run would store, so finding 1 on disk afterwards also shows that
    // the first-run branch was not taken.
    options.store["GameType"] = 1;
    startMenu(options);
    HelloWorld* layer = menu();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(storedIntOnDisk("GameType"), 1);
    EXPECT_EQ(picturesOf(layer->modeButtons[1]),
              std::make_pair(std::string("btn_difficult_hl.png"), std::string("btn_difficult_hl.png")));
    EXPECT_EQ(picturesOf(layer->modeButtons[0]),
              std::make_pair(std::string("btn_normal.png"), std::string("btn_normal_hl.png")));
}

TEST_F(MainMenu, AnUnknownStoredGameTypeLeavesEveryModeButtonPlain) {
    MenuOptions options;
    // The types with a button are 0 to 2, so 7 matches none of them. The menu must cope with such
    // a value without highlighting a button or indexing past the three.
    options.store["GameType"] = 7;
    startMenu(options);
    HelloWorld* layer = menu();
    ASSERT_NE(layer, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(
            picturesOf(layer->modeButtons[static_cast<std::size_t>(i)]),
            std::make_pair(std::string(HelloWorld::plainPicture(i)), std::string(HelloWorld::highlightedPicture(i))));
    }
}

TEST_F(MainMenu, StopsOrResumesAllEffectsByTheStoredSwitchWhenMade) {
    // Each pass is a complete launch, because the switch is read while the menu is being made.
    // With off = true the launch logs the stop line and a click gives no sound; with off = false
    // it logs the resume line and a click gives one.
    for (const bool off : {true, false}) {
        MenuOptions options;
        options.store["stopPlayEffect"] = off;
        startMenu(options);
        // The menu was made during launch: its line is among the launch's sounds.
        const std::string expected = off ? "stop all effects" : "resume all effects";
        EXPECT_TRUE(PlayTest::hasLine(launchAudio(), expected)) << expected;
        // The opposite line must be absent too, otherwise a menu that stopped and then resumed the
        // effects would pass in both passes.
        EXPECT_FALSE(PlayTest::hasLine(launchAudio(), off ? "resume all effects" : "stop all effects"));
        // And a click is heard exactly when effects are on.
        tapNode(menu()->modeButtons[1]);
        EXPECT_EQ(effects(), off ? Lines{} : Lines{"sounds_android/click.wav"});
        // Ends this launch before the next pass starts another one with the other switch value.
        shutDown();
    }
}

// ---- themes -----------------------------------------------------------------------------------

class Themes : public MainMenu, public ::testing::WithParamInterface<ThemeCase> {};

// Reaches every theme by two routes, from the store at launch and through changeBgImage on an open
// menu, and demands the same background, title and scenery from both.
TEST_P(Themes, ShowExactlyTheirSceneryWhenStoredAndWhenChanged) {
    const ThemeCase c = GetParam();
    MenuOptions options;
    options.store["isDayMode"] = c.theme;
    startMenu(options);
    HelloWorld* layer = menu();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->currentTheme, c.theme);
    EXPECT_EQ(layer->bgSprite->getFileName(), c.background);
    EXPECT_EQ(layer->titleImage->getFileName(), c.title);
    EXPECT_EQ(shownScenery(layer), c.shown);
    // These lines carry the call's name in front of the event, unlike those from takeJavaEvents()
    // below, hence the longer string. With an empty list the loop checks nothing.
    for (const std::string& call : launchJavaCalls())
        EXPECT_NE(call, "logEvent change mode") << "applying the stored theme sends nothing";

    // From another theme, changeBgImage reaches the same look and says so.
    shutDown();
    MenuOptions other;
    // Picks another valid theme as the start: theme 0 starts from 2, theme 3 from 0 and theme 4
    // from 1. Adding 2 modulo 5 cannot give the same number back, so the change below always has
    // something to change.
    other.store["isDayMode"] = (c.theme + 2) % 5;
    startMenu(other);
    // The pointer from the first launch belongs to a menu that was shut down, so it has to be
    // fetched again.
    layer = menu();
    layer->changeBgImage(c.theme);
    EXPECT_EQ(layer->currentTheme, c.theme);
    EXPECT_EQ(layer->bgSprite->getFileName(), c.background);
    EXPECT_EQ(layer->titleImage->getFileName(), c.title);
    EXPECT_EQ(shownScenery(layer), c.shown);
    // Still the starting value: for theme 4 the store keeps 1. Whoever calls changeBgImage has to
    // save the choice if it is to last.
    EXPECT_EQ(storedIntOnDisk("isDayMode"), (c.theme + 2) % 5) << "the menu does not store the theme";
    if (jvm()) {
        EXPECT_EQ(takeJavaEvents(), Lines{"change mode"});
    }
}

// The last argument names each test after its row, as in
// EachTheme/Themes.ShowExactlyTheirSceneryWhenStoredAndWhenChanged/night, instead of by a bare
// index.
INSTANTIATE_TEST_SUITE_P(
    EachTheme, Themes,
    ::testing::Values(ThemeCase{"night", 0, "bg_dark.jpg", "img_title.png", {"cloud1", "cloud2", "cloud3", "cloud4"}},
                      ThemeCase{"day",
                                1,
                                "bg_bright.jpg",
                                "img_title_bright.png",
                                {"brightCloud1", "brightCloud2", "brightCloud3", "brightCloud4"}},
                      ThemeCase{"forest", 2, "bg_tree.jpg", "img_title_green.png", {"forestEffect"}},
                      ThemeCase{"snow_land", 3, "bg_snow.jpg", "img_title_snow.png", {"Particle_snow"}},
                      ThemeCase{"sunset",
                                4,
                                "bg_sunset.jpg",
                                "img_title_sunset.png",
                                {"img_cloud_sunset", "img_cloud_sunset2", "img_wave", "ParticleStar"}}),
    [](const ::testing::TestParamInfo<ThemeCase>& info) { return std::string(info.param.what); });

TEST_F(MainMenu, AnUnknownThemeKeepsTheLayoutsPicturesAndScenery) {
    MenuOptions options;
    // The known themes are 0 to 4, so 9 selects none of them and whatever the layout file itself
    // shows should remain.
    options.store["isDayMode"] = 9;
    startMenu(options);
    HelloWorld* layer = menu();
    ASSERT_NE(layer, nullptr);
    // A second, untouched copy of the layout supplies the expected values, so a change to the
    // layout's default pictures needs no change here. The RefPtr keeps the copy alive while its
    // children are read.
    engine::RefPtr<engine::Node> layout(freshLayout(HelloWorld::kLayoutName));
    std::vector<std::string> layoutShown;
    for (const char* name : kSceneryNames) {
        // Every name in kSceneryNames has to exist in the layout here, since the node is used
        // without the null check that shownScenery makes.
        if (layout->getChildByName(name)->isVisible()) layoutShown.emplace_back(name);
    }
    EXPECT_EQ(shownScenery(layer), layoutShown);
    EXPECT_EQ(layer->bgSprite->getFileName(), layout->getChildByName<engine::Sprite>("bgSprite")->getFileName());

    // Changing to an unknown theme from a known one changes no picture either.
    layer->changeBgImage(4);
    // Going to theme 4 first gives a look that is known by name. The following -1 is recorded in
    // currentTheme, yet the sunset pictures and scenery stay as they were.
    layer->changeBgImage(-1);
    EXPECT_EQ(layer->currentTheme, -1);
    EXPECT_EQ(layer->bgSprite->getFileName(), "bg_sunset.jpg");
    EXPECT_EQ(shownScenery(layer), (Lines{"img_cloud_sunset", "img_cloud_sunset2", "img_wave", "ParticleStar"}));
}

TEST_F(MainMenu, ATexturePurgeAfterEveryThemeChangeKeepsOnlyTheShownThemesPictures) {
    startMenu();
    HelloWorld* layer = menu();
    ASSERT_NE(layer, nullptr);
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    // Purging before the count leaves only textures in use. Leftovers from the launch would
    // otherwise raise the baseline, and the first theme change would seem to lose textures.
    cache.removeUnusedTextures();
    const std::size_t steady = cache.getTextureCount();
    // Each change loads the new background and title; the old ones must go, or the cache would
    // grow by two with every theme.
    for (int theme : {1, 2, 3, 4, 0, 4}) {
        // The order visits all five themes and then returns to 4, so a theme whose pictures were
        // already dropped is loaded again as well. A change swaps one background and one title for
        // another pair, which leaves the total equal to steady.
        layer->changeBgImage(theme);
        EXPECT_EQ(cache.getTextureCount(), steady) << "after theme " << theme;
    }
}

TEST_F(MainMenu, LeavingTheScreenDropsTexturesNoLongerInUse) {
    startMenu();
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    // A picture nobody shows, cached before the menu leaves.
    cache.addImage("img_pausebox.png");
    // Leaving the menu is what triggers the purge being tested. Nothing shows the picture cached
    // above, so it should not survive this step.
    ASSERT_NE(playFromMenu(), nullptr);
    const std::size_t after = cache.getTextureCount();
    cache.addImage("img_pausebox.png");
    // Adding a picture that is already cached would leave the count at after. One more entry
    // therefore proves that the picture had been dropped.
    EXPECT_EQ(cache.getTextureCount(), after + 1) << "the unused picture stayed in the cache";
}

TEST_F(MainMenu, TheMenusOwnPicturesLeaveTheCacheOnceTheGameHasReplacedIt) {
    startMenu();
    HelloWorld* layer = menu();
    ASSERT_NE(layer, nullptr);
    // The background is the biggest picture the menu holds (with a copy on the graphics card).
    const std::string background = layer->bgSprite->getFileName();
    // The id is copied out as a number because the layer, its sprite and the texture cannot be
    // relied on once the game has replaced the menu.
    const std::uint64_t shown = layer->bgSprite->getTexture()->getId();
    ASSERT_NE(playFromMenu(), nullptr);
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    const std::size_t playing = cache.getTextureCount();
    // Asked for again, it is decoded anew: the menu's picture went with the menu.
    engine::Texture* again = cache.addImage(background);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again->getId(), shown);
    // Backs up the id check: the count grows by one only if the background was no longer in the
    // cache when it was asked for.
    EXPECT_EQ(cache.getTextureCount(), playing + 1);
}

// ---- layout adjustments -----------------------------------------------------------------------

struct DeviceCase {
    const char* what;
    float width, height;
    // Tells whether the nodes are expected to move. On a device where it is false every expected
    // shift becomes 0.
    bool phone;
};

class MenuLayout : public MainMenu, public ::testing::WithParamInterface<DeviceCase> {};

TEST_P(MenuLayout, MovesThePhonesNodesDownAndPutsTheNewSettingsButton260BelowPlay) {
    const DeviceCase c = GetParam();
    MenuOptions options;
    options.frameWidth = c.width;
    options.frameHeight = c.height;
    startMenu(options);
    HelloWorld* layer = menu();
    ASSERT_NE(layer, nullptr);
    engine::RefPtr<engine::Node> layout(freshLayout(HelloWorld::kLayoutName));
    // The distance a node moves down on a phone. Down means a smaller y, so it is subtracted from
    // the layout's position.
    struct Shift {
        const char* name;
        float by;
    };
    // cloud1 and bgSprite are listed with 0 on purpose: they check that the shift is applied to
    // chosen nodes and not to the whole root.
    for (const Shift& s :
         {Shift{"titleImage", 20}, Shift{"normalBtn", 80}, Shift{"difficultBtn", 80}, Shift{"funnyBtn", 80},
          Shift{"playBtn", 90}, Shift{"cloud4", 80}, Shift{"cloud1", 0}, Shift{"bgSprite", 0}}) {
        const engine::Vec2 from = layout->getChildByName(s.name)->getPosition();
        const engine::Vec2 now = layer->rootNode->getChildByName(s.name)->getPosition();
        EXPECT_FLOAT_EQ(now.x, from.x) << s.name;
        // For playBtn the expected y is the layout's y minus 90 on the phone, and exactly the
        // layout's y on the tablet.
        EXPECT_FLOAT_EQ(now.y, from.y - (c.phone ? s.by : 0)) << s.name;
    }

    // The layout's settings button is replaced by the menu's own.
    EXPECT_EQ(layer->rootNode->getChildByName("setBtn"), nullptr);
    ASSERT_NE(layer->setBtn, nullptr);
    EXPECT_EQ(layer->setBtn->getParent(), layer->rootNode);
    EXPECT_EQ(layer->setBtn->getNormalFile(), "btn_setting_android.png");
    EXPECT_EQ(layer->setBtn->getPressedFile(), "btn_setting_android.png");
    EXPECT_EQ(layer->setBtn->getDisabledFile(), "");
    EXPECT_EQ(layer->setBtn->getCallbackName(), "clickSetBtn");
    EXPECT_FLOAT_EQ(layer->setBtn->getPositionX(), layer->playBtn->getPositionX());
    // Measured from where the play button is now, after its own shift. On the phone that puts the
    // settings button 90 + 260 = 350 below the play button's place in the layout.
    EXPECT_FLOAT_EQ(layer->setBtn->getPositionY(), layer->playBtn->getPositionY() - 260);

    EXPECT_FALSE(layer->gamecenterBtn->isVisible());
    // Exactly one line: the shifts are relative, so a second adjustment would move the nodes
    // twice.
    EXPECT_EQ(PlayTest::countLines(launchLog(), "adjust finished."), 1);
}

// One device of each kind, a 9:16 phone and a 3:4 tablet, runs the same checks with and without
// the shifts.
INSTANTIATE_TEST_SUITE_P(Devices, MenuLayout,
                         ::testing::Values(DeviceCase{"phone", 1080, 1920, true},
                                           DeviceCase{"tablet", 1536, 2048, false}),
                         [](const ::testing::TestParamInfo<DeviceCase>& info) { return std::string(info.param.what); });

TEST_F(MainMenu, ItsOwnSettingsButtonOpensTheSettings) {
    startMenu();
    SettingLayer* layer = openSettings();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getParent(), menu());
    EXPECT_EQ(layer->getLocalZOrder(), 2);
    EXPECT_EQ(layer->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"});
    if (jvm()) {
        EXPECT_EQ(takeJavaEvents(), Lines{"event_settings"});
    }
}

// ---- click table ------------------------------------------------------------------------------

TEST_F(MainMenu, AnswersTheLayoutsCallbackNamesThroughItsClickTable) {
    startMenu();
    HelloWorld* layer = menu();
    ASSERT_NE(layer, nullptr);
    // The game-centre handler only clicks; an unknown name does nothing at all.
    layer->onLocateClickCallback("clickGamecenterBtn")(nullptr);
    EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"});
    // The lookup must give back something callable even for a name it does not know, since the
    // result is invoked at once. The handlers reached in this test also have to accept a null
    // sender.
    layer->onLocateClickCallback("clickSomethingElse")(nullptr);
    // Relies on effects() handing over only the sounds since its last call; otherwise the click
    // checked above would still be listed.
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(menu(), layer);
    // A name from the table reaches its handler.
    layer->onLocateClickCallback("clickFunnyBtn")(nullptr);
    EXPECT_EQ(GameCommon::getInstance()->gameType(), 2);
}

// ---- game-type choice ---------------------------------------------------------------------------

TEST_F(MainMenu, ChoosingAGameTypeStoresItHighlightsItsButtonAndBurstsThere) {
    startMenu();
    HelloWorld* layer = menu();
    ASSERT_NE(layer, nullptr);
    struct Choice {
        int type;
        const char* burst;
    };
    // Covers each type once and then type 0 a second time in a row, since choosing the type that
    // is already set must still click, store and burst.
    for (const Choice& choice : {Choice{1, "popred.plist"}, Choice{2, "poporange.plist"}, Choice{0, "popblue.plist"},
                                 Choice{0, "popblue.plist"}}) {
        // Holding a reference keeps the previous burst alive after the menu removes it. That lets
        // its parent be read below, and its address cannot be reused by the new burst, so
        // comparing the two pointers is meaningful.
        engine::RefPtr<engine::ParticleSystem> before(layer->selectionEffect);
        engine::Button* button = layer->modeButtons[static_cast<std::size_t>(choice.type)];
        tapNode(button);
        EXPECT_EQ(storedIntOnDisk("GameType"), choice.type);
        EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"}) << "type " << choice.type;
        for (int i = 0; i < 3; ++i) {
            const std::string normal =
                i == choice.type ? HelloWorld::highlightedPicture(i) : HelloWorld::plainPicture(i);
            EXPECT_EQ(picturesOf(layer->modeButtons[static_cast<std::size_t>(i)]),
                      std::make_pair(normal, std::string(HelloWorld::highlightedPicture(i))))
                << "button " << i << " after choosing " << choice.type;
        }
        // One burst, the new one, at the button.
        ASSERT_NE(layer->selectionEffect, nullptr);
        // Before the first choice there may be no earlier burst to compare with.
        if (before) {
            EXPECT_NE(layer->selectionEffect, before.get()) << "the same type chosen again bursts again";
            EXPECT_EQ(before->getParent(), nullptr) << "the last burst was not removed";
        }
        EXPECT_EQ(layer->selectionEffect->getFileName(), choice.burst);
        EXPECT_EQ(layer->selectionEffect->getParent(), layer->rootNode);
        EXPECT_EQ(layer->selectionEffect->getPosition(), button->getPosition());
        int bursts = 0;
        for (engine::Node* child : layer->rootNode->getChildren()) {
            if (auto* system = dynamic_cast<engine::ParticleSystem*>(child)) {
                const std::string& file = system->getFileName();
                // Only files whose name begins with pop count, which fits popred, poporange and
                // popblue. Particle systems with other file names may sit under the same root and
                // are left out.
                if (file.rfind("pop", 0) == 0) ++bursts;
            }
        }
        EXPECT_EQ(bursts, 1);
    }
}

TEST_F(MainMenu, KeepsTheLastBurstAfterItHasEnded) {
    startMenu();
    HelloWorld* layer = menu();
    tapNode(layer->modeButtons[1]);
    engine::ParticleSystem* burst = layer->selectionEffect;
    ASSERT_NE(burst, nullptr);
    // After this wait the pointer must still lead to a node in the tree. The next choice removes
    // the old burst through selectionEffect, so a burst that removed itself would leave that
    // pointer dangling.
    host().advance(5.0);
    EXPECT_EQ(layer->selectionEffect, burst);
    EXPECT_EQ(burst->getParent(), layer->rootNode);
}

// ---- play ---------------------------------------------------------------------------------------

struct PlayCase {
    int type;
    const char* event;
};

class PlayButton : public MainMenu, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayButton, TwoQuickTapsStartOneGameOfTheStoredType) {
    const PlayCase c = GetParam();
    MenuOptions options;
    options.store["GameType"] = c.type;
    startMenu(options);
    HelloWorld* layer = menu();
    ASSERT_NE(layer, nullptr);
    // Taken once, before the first tap, so both taps hit the same point whatever the first one
    // changes.
    const engine::Vec2 play = centreOf(layer->playBtn);
    // Both taps land before the next frame replaces the scene.
    engine::EventDispatcher* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    // Touches go straight to the dispatcher with no frame step between them, so the second one
    // still meets the old menu. Waiting for a frame would hide a double start.
    for (int tap = 0; tap < 2; ++tap) {
        dispatcher->dispatchTouchBegan(0, play);
        dispatcher->dispatchTouchEnded(0, play);
    }
    // Checked before the next step: the first tap has to disable the button and give up the key
    // listener itself, not leave that to the scene change.
    EXPECT_FALSE(layer->playBtn->isEnabled());
    EXPECT_EQ(layer->keyboardListener, nullptr);
    // One click; the new game's own set-up may sound too (barriers, an eraser).
    EXPECT_EQ(PlayTest::countLines(effects(), "sounds_android/click.wav"), 1);
    if (jvm()) {
        // The list must hold this one event only, so a second start would fail here even if just
        // one game were visible later.
        EXPECT_EQ(takeJavaEvents(), Lines{c.event});
    }
    // This frame carries out the scene change. The menu is gone afterwards, so layer must not be
    // used below this line.
    host().step();
    GameViewScene* game = runningPlay();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->currentGameType(), c.type);
    EXPECT_EQ(menu(), nullptr);
    // The play screen is the running scene's only screen, and stays so.
    host().step();
    // A second game queued by the second tap would take over in this extra frame, and the pointer
    // would differ.
    EXPECT_EQ(runningPlay(), game);
}

INSTANTIATE_TEST_SUITE_P(EachType, PlayButton,
                         ::testing::Values(PlayCase{0, "Play Normal"}, PlayCase{1, "Play Difficult"},
                                           PlayCase{2, "Play Funny"}));

// ---- timeline -----------------------------------------------------------------------------------

TEST_F(MainMenu, TheLayoutsTimelineMovesTheSceneryInALoop) {
    startMenu();
    HelloWorld* layer = menu();
    ASSERT_NE(layer, nullptr);
    // The single action is the layout's timeline. The same count at the end shows that looping
    // neither ends it nor piles up further actions.
    EXPECT_EQ(layer->rootNode->getNumberOfRunningActions(), 1u);
    engine::Node* cloud = layer->rootNode->getChildByName("cloud1")->getChildByName("cloud1Img");
    ASSERT_NE(cloud, nullptr);
    engine::Vec2 last = cloud->getPosition();
    // Long past the end of the timeline: it keeps playing.
    for (int second = 0; second < 30; ++second) {
        host().advance(1.0);
        // Each sample is compared with the one a second earlier, so a timeline that stops fails at
        // the second where it stands still, and the message names it.
        EXPECT_NE(cloud->getPosition(), last) << "at second " << second;
        last = cloud->getPosition();
    }
    EXPECT_EQ(layer->rootNode->getNumberOfRunningActions(), 1u);
}

// ---- language -----------------------------------------------------------------------------------

TEST_F(MainMenu, ReloadsItsButtonPicturesFromTheNewLanguageFolder) {
    MenuOptions options;
    // Type 2 is stored so that one button is highlighted during the reload; the reload must keep
    // that choice and not fall back to the plain picture.
    options.store["GameType"] = 2;
    startMenu(options);
    HelloWorld* layer = menu();
    ASSERT_NE(layer, nullptr);
    const std::string titleBefore = layer->titleImage->getFileName();
    changeLanguageFolder("zh-Hans_lproj");
    for (int i = 0; i < 3; ++i) {
        // File names are the same in every language folder, so these checks show only that the
        // selection survived. The texture paths further down prove that the pictures were really
        // exchanged.
        const std::string normal = i == 2 ? HelloWorld::highlightedPicture(i) : HelloWorld::plainPicture(i);
        EXPECT_EQ(picturesOf(layer->modeButtons[static_cast<std::size_t>(i)]),
                  std::make_pair(normal, std::string(HelloWorld::highlightedPicture(i))));
    }
    EXPECT_EQ(layer->setBtn->getNormalFile(), "btn_setting_android.png");
    EXPECT_EQ(layer->setBtn->getPressedFile(), "btn_setting_android.png");
    EXPECT_EQ(layer->setBtn->getDisabledFile(), "");
    EXPECT_EQ(layer->titleImage->getFileName(), titleBefore);

    // The textures behind the buttons are the Chinese ones, held by the buttons (a picture only
    // the cache holds has a single reference).
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    for (const char* file : {"btn_normal.png", "btn_normal_hl.png", "btn_funny_hl.png"}) {
        // For a cached file this returns the existing texture, so its path tells which folder the
        // buttons' picture came from.
        engine::Texture* texture = cache.addImage(file);
        EXPECT_NE(texture->getPath().find("zh-Hans_lproj"), std::string::npos) << file;
        // One reference is the cache's and at least one more must be a button's. With type 2
        // stored, the three files cover a plain, a pressed and a chosen picture.
        EXPECT_GE(texture->getReferenceCount(), 2u) << file << " is not shown";
    }
}

TEST_F(MainMenu, NoLongerAnswersKeysOrTheLanguageOnceItHasLeft) {
    startMenu();
    ASSERT_NE(playFromMenu(), nullptr);
    // A menu still listening would be reached here after it is gone.
    changeLanguageFolder("zh-Hans_lproj");
    host().key(engine::KeyCode::KEY_BACK);
    // The menu logs this line when it takes the back key, so an empty result shows that its key
    // listener went with it.
    EXPECT_TRUE(logLinesStartingWith("finish in menulayer").empty());
}
