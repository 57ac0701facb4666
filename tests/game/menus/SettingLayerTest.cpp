// The settings layer: the slide, the switches and what they store, the theme boxes as radio
// buttons and the menu changing behind them, closing by button or any key, the swallowed
// touches and the language.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using Lines = std::vector<std::string>;

// Reads the boxes in theme order, so index 0 is "CheckBox1" and index 4 is "CheckBox5". Comparing
// the whole vector checks that the chosen box is selected and the others are not.
std::vector<bool> themeBoxStates(SettingLayer* layer) {
    std::vector<bool> states;
    for (int i = 1; i <= 5; ++i) {
        auto* box = layer->themesBox->getChildByName<engine::CheckBox>("CheckBox" + std::to_string(i));
        // A box that is missing counts as unselected instead of crashing the helper.
        states.push_back(box != nullptr && box->isSelected());
    }
    return states;
}

// Themes count from 0 and the layout's names from 1: theme 4 is "CheckBox5".
engine::CheckBox* themeBox(SettingLayer* layer, int theme) {
    return layer->themesBox->getChildByName<engine::CheckBox>("CheckBox" + std::to_string(theme + 1));
}

}  // namespace

// Runs the settings layer on the real main menu. A test may write stored values through
// MenuOptions before launch, then opens the panel with the menu's own button and acts by taps,
// keys or direct calls. It checks the layer, the stored values, the recorded sounds and events,
// and often the menu behind. The parameterised fixtures below build on it for the stored switches
// and the closing keys.
class Settings : public MenuTest {
protected:
    // Launches, opens the panel, waits for the slide and empties the recordings. A test about the
    // opening itself has to take these steps separately, because what opening recorded is
    // discarded here.
    SettingLayer* open(const MenuOptions& options = {}) {
        startMenu(options);
        SettingLayer* layer = openSettings();
        effects();
        takeJavaCalls();
        takeLog();
        return layer;
    }
};

// ---- opening ----------------------------------------------------------------------------------

TEST_F(Settings, SlideTheirPanelDownFromAboveOverADimmedScreen) {
    startMenu();
    // The button is tapped directly because openSettings() would let the slide finish, and the
    // panel's starting place could no longer be seen.
    tapNode(menu()->setBtn);
    SettingLayer* layer = settings();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getOpacity(), 102);
    EXPECT_EQ(layer->getColor(), (engine::Color3B{0, 0, 0}));
    EXPECT_EQ(layer->getContentSize(), engine::Director::getInstance()->getVisibleSize());
    const float height = layer->panel->getContentSize().height;
    ASSERT_GT(height, 0);
    EXPECT_GT(layer->panel->getPositionY(), height * 0.5f) << "the panel starts one height above";
    // The slide is sampled on its way at 0.15 seconds, where the panel must be lower than one full
    // height, and again at 0.35 seconds, where it must rest at 0.
    host().advance(0.15);
    EXPECT_LT(layer->panel->getPositionY(), height);
    host().advance(0.2);
    EXPECT_FLOAT_EQ(layer->panel->getPositionY(), 0);
    EXPECT_FLOAT_EQ(layer->panel->getPositionX(), 0);
}

TEST_F(Settings, ShortenTheirBoxAndLowerItsUpperPartsFromTheLayout) {
    SettingLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // An untouched copy of the layout serves as the reference, so the test checks the shifts made
    // in code and keeps passing when the layout's own coordinates are edited. The RefPtr keeps the
    // copy alive while its children are read.
    engine::RefPtr<engine::Node> layout(freshLayout(SettingLayer::kLayoutName));
    engine::Node* box = layout->getChildByName("Panel_1")->getChildByName("settingboxImage");
    EXPECT_TRUE(layer->box->isScale9Enabled());
    EXPECT_FLOAT_EQ(layer->box->getContentSize().width, box->getContentSize().width);
    EXPECT_FLOAT_EQ(layer->box->getContentSize().height, box->getContentSize().height - 180);
    // Pairs a node on the screen with its name in the layout and the distance by which the code
    // lowers it.
    struct Drop {
        engine::Node* node;
        const char* name;
        float by;
    };
    // Y grows upward, so lowering subtracts: a title at 1000 in the layout would be drawn at 780.
    // The four parts move by different amounts.
    for (const Drop& d : {Drop{layer->title, "titleText", 220}, Drop{layer->closeBtn, "closeBtn", 190},
                          Drop{layer->musicBox, "imgBoxMusic", 240}, Drop{layer->themesBox, "imgBoxThemes", 260}}) {
        const engine::Vec2 from = box->getChildByName(d.name)->getPosition();
        EXPECT_FLOAT_EQ(d.node->getPositionX(), from.x) << d.name;
        EXPECT_FLOAT_EQ(d.node->getPositionY(), from.y - d.by) << d.name;
    }
    // Every theme is offered, in the layout's places, tagged with its theme.
    engine::Node* themes = box->getChildByName("imgBoxThemes");
    for (int i = 0; i < 5; ++i) {
        engine::CheckBox* check = themeBox(layer, i);
        ASSERT_NE(check, nullptr);
        EXPECT_TRUE(check->isVisible());
        // The tag carries the theme number, one less than the number in the box's name.
        EXPECT_EQ(check->getTag(), i);
        // Positions are relative to the parent. The boxes keep their layout places and still move
        // down with imgBoxThemes, which is lowered by 260.
        EXPECT_EQ(check->getPosition(), themes->getChildByName("CheckBox" + std::to_string(i + 1))->getPosition());
    }
}

// One combination of stored switches, where true means off as in the store. The text in what
// becomes part of the test's name, so it has to be unique and limited to letters, digits and
// underscores.
struct SwitchCase {
    const char* what;
    bool musicOff, effectsOff;
};

class SettingsSwitches : public Settings, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SettingsSwitches, OpenShowingTheStoredSwitchesAndTheStoredTheme) {
    const SwitchCase c = GetParam();
    MenuOptions options;
    options.store["stopPlayBgMusic"] = c.musicOff;
    options.store["stopPlayEffect"] = c.effectsOff;
    // Despite its name, this key holds the theme number from 0 to 4 and not a yes or no. The value
    // 3 must select the fourth box.
    options.store["isDayMode"] = 3;
    startMenu(options);
    // The sounds of the launch are dropped so that the effects line checked at the end can only
    // come from opening the panel.
    takeAudio();
    SettingLayer* layer = openSettings();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->musicCheckBox->isSelected(), c.musicOff);
    EXPECT_EQ(layer->soundCheckBox->isSelected(), c.effectsOff);
    EXPECT_EQ(layer->musicOff, c.musicOff);
    EXPECT_EQ(layer->effectsOff, c.effectsOff);
    EXPECT_EQ(layer->currentTheme, 3);
    EXPECT_EQ(themeBoxStates(layer), (std::vector<bool>{false, false, false, true, false}));
    const Lines audio = takeAudio();
    // Opening applies the stored effects switch in both directions: the effects are resumed when
    // it is on, not just stopped when it is off.
    EXPECT_TRUE(PlayTest::hasLine(audio, c.effectsOff ? "stop all effects" : "resume all effects"));
}

// Covers all four combinations, so a mix-up of the two switches shows in the cases where they
// differ.
INSTANTIATE_TEST_SUITE_P(Stored, SettingsSwitches,
                         ::testing::Values(SwitchCase{"music_off_effects_on", true, false},
                                           SwitchCase{"music_on_effects_off", false, true},
                                           SwitchCase{"both_on", false, false}, SwitchCase{"both_off", true, true}),
                         [](const ::testing::TestParamInfo<SwitchCase>& info) { return std::string(info.param.what); });

// ---- switches ---------------------------------------------------------------------------------

TEST_F(Settings, TheMusicBoxTogglesAndStoresTheMusicOnEveryTap) {
    SettingLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    ASSERT_FALSE(layer->musicCheckBox->isSelected());
    takeAudio();
    // The music starts switched on, so the first tap turns it off. Two full rounds show that the
    // box, the field, the store and the music stay in step after repeated taps.
    for (const bool off : {true, false, true, false}) {
        tapNode(layer->musicCheckBox);
        EXPECT_EQ(layer->musicCheckBox->isSelected(), off) << "a selected box means the music is off";
        EXPECT_EQ(layer->musicOff, off);
        EXPECT_EQ(storedBoolOnDisk("stopPlayBgMusic"), off);
        const Lines audio = takeAudio();
        EXPECT_TRUE(PlayTest::hasLine(audio, off ? "stop music" : "play music sounds_android/bgMusic.mp3 loop"));
        // Unlike the effects box, this one clicks in both directions, because the effects
        // themselves stay on.
        EXPECT_TRUE(PlayTest::hasLine(audio, "play effect sounds_android/click.wav"));
        if (jvm()) {
            EXPECT_EQ(takeJavaEvents(), Lines{off ? "turn off bgMusic" : "turn on bgMusic"});
        }
    }
}

TEST_F(Settings, TheSoundBoxClicksOnlyWhenItSwitchesTheEffectsOn) {
    SettingLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    takeAudio();
    tapNode(layer->soundCheckBox);
    EXPECT_TRUE(layer->soundCheckBox->isSelected());
    EXPECT_TRUE(layer->effectsOff);
    EXPECT_EQ(storedBoolOnDisk("stopPlayEffect"), true);
    Lines audio = takeAudio();
    // The effects are already off when the click would be due, so none is recorded and stopping
    // them is the last thing heard.
    EXPECT_FALSE(PlayTest::hasLine(audio, "play effect sounds_android/click.wav"));
    EXPECT_EQ(audio.back(), "stop all effects");

    tapNode(layer->soundCheckBox);
    EXPECT_FALSE(layer->soundCheckBox->isSelected());
    EXPECT_FALSE(layer->effectsOff);
    EXPECT_EQ(storedBoolOnDisk("stopPlayEffect"), false);
    audio = takeAudio();
    EXPECT_EQ(PlayTest::countLines(audio, "play effect sounds_android/click.wav"), 1);
    // With one click counted and this line last, the click comes before the resume.
    EXPECT_EQ(audio.back(), "resume all effects");
}

// ---- themes -----------------------------------------------------------------------------------

TEST_F(Settings, SunsetChosenWhileNightIsCurrentIsStoredSelectedSentAndShownBehind) {
    MenuOptions options;
    // Theme 0 is the night look. Starting from it lets the end of the test check that the old
    // scenery is hidden as well as the new one shown.
    options.store["isDayMode"] = 0;
    SettingLayer* layer = open(options);
    ASSERT_NE(layer, nullptr);
    takeAudio();
    tapNode(themeBox(layer, 4));

    EXPECT_EQ(storedIntOnDisk("isDayMode"), 4);
    EXPECT_EQ(layer->currentTheme, 4);
    EXPECT_EQ(themeBoxStates(layer), (std::vector<bool>{false, false, false, false, true}));
    EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"});
    if (jvm()) {
        // The menu reports the change of look, the layer the theme chosen.
        EXPECT_EQ(takeJavaEvents(), (Lines{"change mode", "Sunset"}));
    }
    // The menu behind already shows the sunset while the panel is still open.
    ASSERT_EQ(settings(), layer);
    // Read while the layer is still open: the menu changes through the callback at the tap, not
    // when the panel closes.
    HelloWorld* behind = menu();
    EXPECT_EQ(behind->currentTheme, 4);
    EXPECT_EQ(behind->bgSprite->getFileName(), "bg_sunset.jpg");
    EXPECT_EQ(behind->titleImage->getFileName(), "img_title_sunset.png");
    EXPECT_TRUE(behind->sunsetClouds[0]->isVisible() && behind->sunsetClouds[1]->isVisible());
    EXPECT_TRUE(behind->wave->isVisible());
    EXPECT_TRUE(behind->sceneryEffects[2]->isVisible());
    // Showing the sunset parts is not enough; clouds left over from the night would be drawn
    // together with them.
    for (engine::Node* cloud : behind->nightClouds) EXPECT_FALSE(cloud->isVisible());
}

TEST_F(Settings, EveryThemeBoxSelectsOnlyItselfAndCallsTheOpenerWithItsTheme) {
    SettingLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    std::vector<int> reported;
    // Replaces the callback the menu had set, so the menu does not change its look and the layer's
    // own event is the only one sent.
    layer->bgModeChangedCallback = [&reported](int theme) { reported.push_back(theme); };
    // Theme 0 is current at the start and tapping the current theme reports nothing, so the
    // sequence begins with 2. Each theme differs from the one before it, and 0 is reached once 3
    // has been chosen.
    for (int theme : {2, 1, 3, 0, 4}) {
        tapNode(themeBox(layer, theme));
        std::vector<bool> expected(5, false);
        expected[static_cast<std::size_t>(theme)] = true;
        EXPECT_EQ(themeBoxStates(layer), expected) << "theme " << theme;
        EXPECT_EQ(storedIntOnDisk("isDayMode"), theme);
        if (jvm()) {
            EXPECT_EQ(takeJavaEvents(), Lines{SettingLayer::modes[static_cast<std::size_t>(theme)]});
        }
    }
    // One call for each tap, in the order tapped.
    EXPECT_EQ(reported, (std::vector<int>{2, 1, 3, 0, 4}));
}

TEST_F(Settings, TappingTheSelectedThemeKeepsItSelectedAndChangesNothing) {
    MenuOptions options;
    options.store["isDayMode"] = 2;
    SettingLayer* layer = open(options);
    ASSERT_NE(layer, nullptr);
    int calls = 0;
    layer->bgModeChangedCallback = [&calls](int) { ++calls; };
    // A tap would normally clear a selected box, as it does with the music box. Here it has to
    // stay selected, or no theme would be shown as chosen.
    tapNode(themeBox(layer, 2));
    EXPECT_EQ(themeBoxStates(layer), (std::vector<bool>{false, false, true, false, false}));
    // Choosing the current theme again is not a change: no callback, no click and no event.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(effects().empty());
    EXPECT_EQ(storedIntOnDisk("isDayMode"), 2);
    if (jvm()) {
        EXPECT_TRUE(takeJavaEvents().empty());
    }
}

TEST_F(Settings, WithoutAnOpenerCallbackAThemeIsStillStoredAndSent) {
    SettingLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // The layer has to allow for an empty callback. Storing the theme and sending its name do not
    // depend on it.
    layer->bgModeChangedCallback = nullptr;
    tapNode(themeBox(layer, 1));
    EXPECT_EQ(storedIntOnDisk("isDayMode"), 1);
    // The menu keeps theme 0 although 1 is stored, which shows that the callback is its way of
    // learning about a change while the panel is open.
    EXPECT_EQ(menu()->currentTheme, 0) << "the menu was not told";
    if (jvm()) {
        EXPECT_EQ(takeJavaEvents(), Lines{"Day"});
    }
}

// ---- closing ----------------------------------------------------------------------------------

class SettingsKeys : public Settings, public ::testing::WithParamInterface<engine::KeyCode> {};

TEST_P(SettingsKeys, AnyKeyClosesThePanelAndTheMenuIgnoresIt) {
    SettingLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    host().keyRelease(GetParam());
    EXPECT_EQ(layer->getOpacity(), 0) << "the dimming goes at once";
    EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"});
    // This line would come from the menu handling the key. The layer must keep the key to itself,
    // or one press would close the panel and also act on the menu.
    EXPECT_TRUE(logLinesStartingWith("finish in menulayer").empty());
    if (jvm()) {
        EXPECT_TRUE(commands().empty());
    }
    ASSERT_EQ(settings(), layer) << "still sliding away";
    // Eased back-in: it draws back a little first, then leaves upward.
    host().advance(0.1);
    EXPECT_LT(layer->panel->getPositionY(), 0);
    host().advance(0.12);
    EXPECT_GT(layer->panel->getPositionY(), 0);
    host().advance(0.12);
    // By now 0.34 seconds have passed in three steps: below the resting place at 0.1, above it at
    // 0.22, and removed at the end.
    EXPECT_EQ(settings(), nullptr);
}

// Back is not special: Enter, Space and Menu have to close the panel in the same way.
INSTANTIATE_TEST_SUITE_P(Keys, SettingsKeys,
                         ::testing::Values(engine::KeyCode::KEY_BACK, engine::KeyCode::KEY_ENTER,
                                           engine::KeyCode::KEY_SPACE, engine::KeyCode::KEY_MENU));

TEST_F(Settings, TheCloseButtonClosesThemOnceEvenWhenPressedAgainWhileTheySlide) {
    SettingLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // Taken before the tap, because the button moves away with the panel once closing begins.
    const engine::Vec2 close = centreOf(layer->closeBtn);
    host().tap(close);
    EXPECT_EQ(layer->getOpacity(), 0);
    const float heightAbove = layer->panel->getContentSize().height;
    // A second tap on the moving button and a key during the slide start nothing more.
    layer->menuCloseCallback(nullptr);
    host().keyRelease(engine::KeyCode::KEY_BACK);
    EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"});
    host().advance(0.2);
    ASSERT_EQ(settings(), layer);
    // Bounds how far one slide may have gone after 0.2 seconds: with a panel 1000 high, at most
    // 750.
    EXPECT_LE(layer->panel->getPositionY(), heightAbove * 0.75f) << "a second slide would carry it further";
    host().advance(0.15);
    EXPECT_EQ(settings(), nullptr);
    // The menu takes keys and touches again.
    tapNode(menu()->modeButtons[2]);
    // Seeing the mode change proves that the closed layer no longer swallows touches.
    EXPECT_EQ(GameCommon::getInstance()->gameType(), 2);
}

TEST_F(Settings, SwallowEveryTouchSoTheMenuBelowDoesNotReact) {
    SettingLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    HelloWorld* behind = menu();
    // The point is where the play button is drawn under the panel. The next tap, near the corner
    // of the screen, checks that the layer swallows touches there too.
    host().tap(centreOf(behind->playBtn));
    host().tap(engine::Vec2(5, 5));
    // The play screen appears only with the next frame. Without this step the menu would still be
    // found even if play had reacted.
    host().step();
    // menu() answers null once another screen runs, so this comparison also catches a change of
    // scene.
    EXPECT_EQ(menu(), behind) << "play reacted under the settings";
    EXPECT_TRUE(effects().empty());
    if (jvm()) {
        EXPECT_TRUE(takeJavaEvents().empty());
    }
}

// ---- language ---------------------------------------------------------------------------------

TEST_F(Settings, KeepTheLayoutsWordingInEnglishUntilTheLanguageChanges) {
    SettingLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    engine::RefPtr<engine::Node> layout(freshLayout(SettingLayer::kLayoutName));
    engine::Node* box = layout->getChildByName("Panel_1")->getChildByName("settingboxImage");
    auto* title = box->getChildByName<engine::Text>("titleText");
    auto* music = box->getChildByName("imgBoxMusic")->getChildByName<engine::Text>("titleMusic");
    auto* shown = layer->musicBox->getChildByName<engine::Text>("titleMusic");
    // Opening in English leaves the layout's texts and fonts alone. The localised words and the
    // font are applied only when a language change is posted.
    EXPECT_EQ(layer->title->getString(), title->getString());
    EXPECT_EQ(layer->title->getFontName(), title->getFontName());
    EXPECT_EQ(shown->getString(), music->getString());
    EXPECT_EQ(shown->getFontSize(), music->getFontSize());

    // The language stays English, yet the posted change is enough to replace the layout's wording.
    changeLanguageFolder("en_lproj");
    auto* themes = layer->themesBox->getChildByName<engine::Text>("titleThemes");
    for (auto [text, words] :
         {std::pair{layer->title, "Settings"}, std::pair{shown, "Music"}, std::pair{themes, "Themes"}}) {
        EXPECT_EQ(text->getFontName(), "BRLNSDB.TTF");
        EXPECT_EQ(text->getString(), words);
    }
}

TEST_F(Settings, StopObservingTheLanguageWhenTheyHaveClosed) {
    SettingLayer* layer = open();
    ASSERT_NE(layer, nullptr);
    // Called directly instead of through a tap; the layer does not need to know which control
    // asked it to close.
    layer->menuCloseCallback(nullptr);
    host().advance(0.35);
    ASSERT_EQ(settings(), nullptr);
    // A closed layer still observing would be reached here after it is gone.
    changeLanguageFolder("zh-Hans_lproj");
    host().key(engine::KeyCode::KEY_ENTER);
    // The count also shows that neither the language change nor the Enter key has put a new layer
    // on the menu.
    EXPECT_EQ(menu()->getChildrenCount(), 1u) << "only the layout's root is left on the menu";
}
