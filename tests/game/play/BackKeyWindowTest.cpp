// The back key's double-press window on its own: first presses, the window's edges in whole
// seconds and a clock that goes back.
#include <gtest/gtest.h>

#include <cstdint>
#include <ctime>
#include <vector>

#include "engine/base/Clock.h"
#include "play/BackKeyWindow.h"

namespace {

struct WindowCase {
    const char* what;
    std::vector<std::int64_t> presses;  // whole seconds since the epoch of the presses in order
    std::vector<bool> ends;             // whether each press ends the app
};

class BackKeyWindowCases : public ::testing::TestWithParam<WindowCase> {};

TEST_P(BackKeyWindowCases, EndsTheAppOnlyOnAPressAtMostTwoWholeSecondsAfterTheLastOneThatDidNot) {
    const WindowCase c = GetParam();
    ASSERT_EQ(c.presses.size(), c.ends.size());
    BackKeyWindow window;
    EXPECT_FALSE(window.hasPress());
    for (std::size_t i = 0; i < c.presses.size(); ++i) {
        const bool ends = window.endsApp(c.presses[i]);
        EXPECT_EQ(ends, c.ends[i]) << "press " << i;
        // What the layers do: a press that does not end the app opens the window anew.
        if (!ends) window.remember(c.presses[i]);
        EXPECT_TRUE(window.hasPress());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Presses, BackKeyWindowCases,
    ::testing::Values(WindowCase{"first_press_at_zero", {0}, {false}},
                      WindowCase{"first_press_in_the_first_seconds_of_an_hour", {1767229201}, {false}},
                      WindowCase{"two_seconds_apart", {100, 102}, {false, true}},
                      WindowCase{"three_seconds_apart", {100, 103}, {false, false}},
                      WindowCase{"same_second", {100, 100}, {false, true}},
                      WindowCase{"clock_set_back", {100, 99}, {false, true}},
                      WindowCase{"each_late_press_reopens_the_window", {100, 103, 105}, {false, false, true}}),
    [](const ::testing::TestParamInfo<WindowCase>& info) { return std::string(info.param.what); });

TEST(BackKeyWindow, TimeValueIsTheLocalMinutesTimesSixtyPlusSeconds) {
    setenv("TZ", "UTC", 1);
    tzset();
    const bool wasVirtual = engine::WallClock::isVirtual();
    struct Case {
        double at;
        int value;
    };
    // 2026-01-01 12:34:10, 12:59:59 and 13:00:00 UTC.
    for (const Case& c : {Case{1767225600.0 + 12 * 3600 + 34 * 60 + 10.7, 2050},
                          Case{1767225600.0 + 12 * 3600 + 3599, 3599}, Case{1767225600.0 + 13 * 3600, 0}}) {
        engine::WallClock::setVirtual(c.at);
        EXPECT_EQ(BackKeyWindow::timeValue(), c.value);
    }
    if (!wasVirtual) engine::WallClock::useRealTime();
}

TEST(BackKeyWindow, ComparesTheWholeSecondsOfTheWallClockWhenGivenNoValue) {
    const bool wasVirtual = engine::WallClock::isVirtual();
    // 12:34:10.05 and 12:34:12.10: 2.05 s apart, but their whole seconds are two apart.
    const double at = 1767225600.0 + 12 * 3600 + 34 * 60 + 10.05;
    engine::WallClock::setVirtual(at);
    BackKeyWindow window;
    EXPECT_FALSE(window.endsApp());
    window.remember();
    EXPECT_EQ(BackKeyWindow::clockValue(), 1767225600 + 12 * 3600 + 34 * 60 + 10);
    engine::WallClock::setVirtual(at + 2.05);
    EXPECT_TRUE(window.endsApp());
    // 12:34:13.00: three whole seconds on.
    engine::WallClock::setVirtual(at + 2.95);
    EXPECT_FALSE(window.endsApp());
    if (!wasVirtual) engine::WallClock::useRealTime();
}

}  // namespace
