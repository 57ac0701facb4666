// The main menu's back key: the double press on whole seconds (also across the turn of an
// hour), command 4117 on a press that does not quit, and the settings layer taking keys first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "tests/game/menus/MenuFixture.h"

namespace {

using Lines = std::vector<std::string>;
constexpr double kMidnight = 1767225600;  // 2026-01-01 00:00:00 UTC

}  // namespace

class MenuBackKey : public MenuTest {
protected:
    Lines finishLines() {
        Lines out;
        for (const std::string& line : takeLog()) {
            if (line.rfind("finish in menulayer", 0) == 0 || line == "curTime smaller than preTime.")
                out.push_back(line);
        }
        return out;
    }
};

struct PressCase {
    const char* what;
    double firstAt;  // seconds after midnight of the first release
    int gapFrames;   // 40 frames a second
    bool secondQuits;
    int firstValue;  // minutes x 60 + seconds of the first release
    int secondValue;
};

class MenuBackPresses : public MenuBackKey, public ::testing::WithParamInterface<PressCase> {};

TEST_P(MenuBackPresses, QuitOnlyOnASecondPressWhoseTimeValueIsAtMostTwoAfterTheFirst) {
    const PressCase c = GetParam();
    useUtc();
    MenuOptions options;
    options.clockStart = kMidnight + c.firstAt - 0.5;
    startMenu(options);
    HelloWorld* layer = menu();
    ASSERT_NE(layer, nullptr);
    while (engine::WallClock::now() < kMidnight + c.firstAt + 0.005) host().step();

    host().keyRelease(engine::KeyCode::KEY_BACK);
    EXPECT_EQ(finishLines(), Lines{"finish in menulayer..." + std::to_string(c.firstValue)});
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded()) << "a first press never quits";
    EXPECT_EQ(layer->lastBackPress, c.firstValue);
    if (jvm()) {
        EXPECT_EQ(commands(), std::vector<int>{4117});
    }

    for (int i = 1; i < c.gapFrames; ++i) host().step();
    host().keyRelease(engine::KeyCode::KEY_BACK);
    Lines expected{"finish in menulayer..." + std::to_string(c.secondValue)};
    if (c.secondQuits) expected.push_back("curTime smaller than preTime.");
    EXPECT_EQ(finishLines(), expected);
    EXPECT_EQ(engine::Director::getInstance()->hasEnded(), c.secondQuits);
    EXPECT_EQ(layer->lastBackPress, c.secondQuits ? c.firstValue : c.secondValue);
    if (jvm()) {
        EXPECT_EQ(commands(), c.secondQuits ? std::vector<int>{} : std::vector<int>{4117});
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presses, MenuBackPresses,
    ::testing::Values(
        // 12:34:10.05 then 12:34:12.10: the values 2050 and 2052 are two apart, 2.05 s between.
        PressCase{"values_two_apart_just_over_two_seconds", 12 * 3600 + 34 * 60 + 10.05, 82, true, 2050, 2052},
        // 12:34:10 then 12:34:12.
        PressCase{"two_seconds_apart", 12 * 3600 + 34 * 60 + 10, 80, true, 2050, 2052},
        // 12:34:10 then 12:34:11, well inside.
        PressCase{"one_second_apart", 12 * 3600 + 34 * 60 + 10, 40, true, 2050, 2051},
        // 12:34:10 then 12:34:13.
        PressCase{"three_seconds_apart", 12 * 3600 + 34 * 60 + 10, 120, false, 2050, 2053},
        // 12:34:10.0 then 12:34:12.9: the values are two apart, the presses almost three seconds.
        PressCase{"values_two_apart_but_longer_between", 12 * 3600 + 34 * 60 + 10, 116, true, 2050, 2052},
        // 12:59:59 then 13:00:01: the time value wraps, the real gap is two seconds.
        PressCase{"across_the_hour_two_seconds", 12 * 3600 + 59 * 60 + 59, 80, true, 3599, 1},
        // 12:59:59 then 13:00:05: six real seconds, not a double press, though 5 - 3599 is negative.
        PressCase{"across_the_hour_six_seconds", 12 * 3600 + 59 * 60 + 59, 240, false, 3599, 5},
        // A first press in the first seconds of an hour does not quit, nor does one four seconds on.
        PressCase{"first_press_at_the_start_of_an_hour", 13 * 3600 + 1, 160, false, 1, 5}),
    [](const ::testing::TestParamInfo<PressCase>& info) { return std::string(info.param.what); });

TEST_F(MenuBackKey, IgnoresEveryKeyButBack) {
    startMenu();
    for (engine::KeyCode code : {engine::KeyCode::KEY_ENTER, engine::KeyCode::KEY_MENU, engine::KeyCode::KEY_SPACE,
                                 engine::KeyCode::KEY_ENTER}) {
        host().key(code);
    }
    EXPECT_TRUE(finishLines().empty());
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
    EXPECT_EQ(menu()->lastBackPress, 0);
    if (jvm()) {
        EXPECT_TRUE(commands().empty());
    }
    // Other keys in between do not open or close the window.
    host().key(engine::KeyCode::KEY_BACK);
    host().key(engine::KeyCode::KEY_ENTER);
    host().key(engine::KeyCode::KEY_BACK);
    EXPECT_TRUE(engine::Director::getInstance()->hasEnded());
}

TEST_F(MenuBackKey, BackWithTheSettingsOpenOnlyClosesThem) {
    useUtc();
    MenuOptions options;
    options.clockStart = kMidnight + 12 * 3600 + 34 * 60 + 10;
    startMenu(options);
    SettingLayer* layer = openSettings();
    ASSERT_NE(layer, nullptr);
    takeJavaCalls();
    effects();

    host().keyRelease(engine::KeyCode::KEY_BACK);
    EXPECT_TRUE(finishLines().empty());
    EXPECT_EQ(menu()->lastBackPress, 0);
    EXPECT_FALSE(menu()->backKeyWindow.hasPress());
    if (jvm()) {
        EXPECT_TRUE(commands().empty());
    }
    EXPECT_EQ(effects(), Lines{"sounds_android/click.wav"}) << "the settings layer closes with a click";
    // While it slides away it is still the menu's child, and a key still is not the menu's.
    host().keyRelease(engine::KeyCode::KEY_BACK);
    EXPECT_TRUE(finishLines().empty());
    host().advance(0.35);
    EXPECT_EQ(settings(), nullptr);

    // Closed: the next back press is the menu's first, and does not quit.
    host().keyRelease(engine::KeyCode::KEY_BACK);
    EXPECT_EQ(finishLines().size(), 1u);
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
    if (jvm()) {
        EXPECT_EQ(commands(), std::vector<int>{4117});
    }
}

TEST_F(MenuBackKey, ANewMenuStartsWithNoRememberedPress) {
    startMenu();
    host().key(engine::KeyCode::KEY_BACK);
    ASSERT_TRUE(menu()->backKeyWindow.hasPress());
    // Into a game and straight back: the new menu's first press does not quit.
    GameViewScene* game = playFromMenu();
    ASSERT_NE(game, nullptr);
    game->backHome();
    host().step();
    ASSERT_NE(menu(), nullptr);
    EXPECT_EQ(menu()->lastBackPress, 0);
    host().key(engine::KeyCode::KEY_BACK);
    EXPECT_FALSE(engine::Director::getInstance()->hasEnded());
}
