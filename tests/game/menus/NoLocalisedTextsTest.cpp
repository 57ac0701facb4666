// A Chinese device whose Java side has no localised texts: the dialogs show the bridge's
// fallback text "init" in the Chinese font rather than nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/PlatformUtils.h"
#include "engine/ui/Text.h"
#include "tests/game/menus/MenuFixture.h"

class NoLocalisedTexts : public MenuTest {
protected:
    void SetUp() override { ASSERT_NE(jvm(), nullptr) << "these tests need the embedded JVM"; }
};

TEST_F(NoLocalisedTexts, TheConfirmationReadsInit) {
    startMenu();
    ASSERT_EQ(PlatformUtils::getCurrentLanguage(), "ch");
    GameViewScene* game = playFromMenu();
    ASSERT_NE(game, nullptr);
    host().keyRelease(engine::KeyCode::KEY_BACK);
    AlertView* alert = leaveAlertOf(game);
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->alertText->getString(), "init");
    EXPECT_EQ(alert->alertText->getFontName(), "Thonburi");
    EXPECT_EQ(alert->alertText->getFontSize(), 65);
    // The Java side was asked for the question's id.
    bool asked = false;
    for (const std::string& call : takeJavaCalls()) asked = asked || call == "getLocalizationString 0";
    EXPECT_TRUE(asked);
}

TEST_F(NoLocalisedTexts, TheSettingsAndThePauseTitleReadInitToo) {
    startMenu();
    SettingLayer* settingsLayer = openSettings();
    ASSERT_NE(settingsLayer, nullptr);
    EXPECT_EQ(settingsLayer->title->getString(), "init");
    EXPECT_EQ(settingsLayer->title->getFontName(), "Thonburi");
    settingsLayer->menuCloseCallback(nullptr);
    host().advance(0.35);
    GameViewScene* game = playFromMenu();
    ASSERT_NE(game, nullptr);
    tapNode(game->pauseButton());
    ASSERT_NE(pauseOf(game), nullptr);
    EXPECT_EQ(pauseOf(game)->titleText->getString(), "init");
}
