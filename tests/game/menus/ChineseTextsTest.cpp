// The Chinese wording of the settings, the confirmation and the pause layer, from creation and
// after a change of the device language while they are open (needs the embedded JVM's Java side).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/JNIUtils.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "tests/game/menus/MenuFixture.h"
#include "tools/jvmhost/JvmHost.h"

class ChineseTexts : public MenuTest {
protected:
    void SetUp() override { ASSERT_NE(jvm(), nullptr) << "these tests need the embedded JVM"; }
    // The Java side's text for an id in the language it reports now.
    static std::string javaText(int id) {
        const std::string text = JNIUtils::CallJniLocalization(id);
        EXPECT_NE(text, "init") << "the Java side has no text " << id;
        return text;
    }
    static engine::Text* musicTitle(SettingLayer* layer) {
        return layer->musicBox->getChildByName<engine::Text>("titleMusic");
    }
    static engine::Text* themesTitle(SettingLayer* layer) {
        return layer->themesBox->getChildByName<engine::Text>("titleThemes");
    }
};

TEST_F(ChineseTexts, TheSettingsUseThonburiAndTheJavaSidesTextsFromCreation) {
    MenuOptions options;
    options.javaLanguage = 1;
    startMenu(options);
    SettingLayer* layer = openSettings();
    ASSERT_NE(layer, nullptr);
    EXPECT_NE(javaText(13), "Settings");
    for (auto [text, id] :
         {std::pair{layer->title, 13}, std::pair{musicTitle(layer), 18}, std::pair{themesTitle(layer), 19}}) {
        EXPECT_EQ(text->getFontName(), "Thonburi") << id;
        EXPECT_EQ(text->getString(), javaText(id)) << id;
    }

    // Back to English while the panel is open.
    changeJavaLanguage(0);
    ASSERT_EQ(settings(), layer);
    for (auto [text, words] : {std::pair{layer->title, "Settings"}, std::pair{musicTitle(layer), "Music"},
                               std::pair{themesTitle(layer), "Themes"}}) {
        EXPECT_EQ(text->getFontName(), "BRLNSDB.TTF");
        EXPECT_EQ(text->getString(), words);
    }
}

TEST_F(ChineseTexts, TheSettingsSwitchToChineseWhileOpen) {
    startMenu();
    SettingLayer* layer = openSettings();
    ASSERT_NE(layer, nullptr);
    changeJavaLanguage(2);
    EXPECT_EQ(layer->title->getFontName(), "Thonburi");
    EXPECT_EQ(layer->title->getString(), javaText(13));
    EXPECT_EQ(themesTitle(layer)->getString(), javaText(19));
    // The menu behind reloads its pictures from the traditional Chinese folder by the same names.
    EXPECT_EQ(menu()->setBtn->getNormalFile(), "btn_setting_android.png");
}

TEST_F(ChineseTexts, TheConfirmationAsksInChineseFromCreation) {
    MenuOptions options;
    options.javaLanguage = 1;
    startMenu(options);
    GameViewScene* game = playFromMenu();
    ASSERT_NE(game, nullptr);
    host().keyRelease(engine::KeyCode::KEY_BACK);
    AlertView* alert = leaveAlertOf(game);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertText->getFontName(), "Thonburi");
    EXPECT_EQ(alert->alertText->getFontSize(), 65);
    EXPECT_EQ(alert->alertText->getString(), javaText(0));

    // A change to English while it is shown: the two-line question.
    changeJavaLanguage(0);
    EXPECT_EQ(alert->alertText->getFontName(), "HelveticaNeueLTPro-Md.ttf");
    EXPECT_EQ(alert->alertText->getFontSize(), 55);
    EXPECT_EQ(alert->alertText->getString(), "Are you sure you want \nto abandon current game?");
    // And back to Chinese.
    changeJavaLanguage(1);
    EXPECT_EQ(alert->alertText->getString(), javaText(0));
    EXPECT_EQ(alert->alertText->getFontSize(), 65);
}

TEST_F(ChineseTexts, ThePauseTitleFollowsTheLanguageWhileTheLayerIsOpen) {
    MenuOptions options;
    options.javaLanguage = 1;
    startMenu(options);
    GameViewScene* game = playFromMenu();
    ASSERT_NE(game, nullptr);
    tapNode(game->pauseButton());
    PauseScene* pause = pauseOf(game);
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->titleText->getFontName(), "Thonburi");
    EXPECT_EQ(pause->titleText->getString(), javaText(14));

    changeJavaLanguage(0);
    EXPECT_EQ(pause->titleText->getFontName(), "BRLNSDB.TTF");
    EXPECT_EQ(pause->titleText->getString(), "Pause");
    changeJavaLanguage(2);
    EXPECT_EQ(pause->titleText->getFontName(), "Thonburi");
    EXPECT_EQ(pause->titleText->getString(), javaText(14));
    EXPECT_NE(javaText(14), "Pause");
}
