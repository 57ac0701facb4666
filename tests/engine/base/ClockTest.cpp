// The wall clock: virtual time that moves only when advanced, and local time from it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "engine/base/Clock.h"

using namespace engine;

namespace {

// Runs the test in UTC and puts the process's zone back afterwards.
class ClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* tz = std::getenv("TZ");
        hadZone_ = tz != nullptr;
        if (tz) zone_ = tz;
        setenv("TZ", "UTC", 1);
        tzset();
    }
    void TearDown() override {
        WallClock::useRealTime();
        if (hadZone_) {
            setenv("TZ", zone_.c_str(), 1);
        } else {
            unsetenv("TZ");
        }
        tzset();
    }
    bool hadZone_ = false;
    std::string zone_;
};

}  // namespace

TEST_F(ClockTest, VirtualTimeStandsStillUntilAdvanced) {
    WallClock::setVirtual(1767225600.25);
    EXPECT_TRUE(WallClock::isVirtual());
    EXPECT_DOUBLE_EQ(WallClock::now(), 1767225600.25);
    EXPECT_EQ(WallClock::time(), 1767225600);
    WallClock::advance(0.8);
    EXPECT_DOUBLE_EQ(WallClock::now(), 1767225601.05);
    EXPECT_EQ(WallClock::time(), 1767225601);  // whole seconds, rounded down
}

TEST_F(ClockTest, LocalTimeIsTheBrokenDownVirtualInstant) {
    // 2026-01-01 00:00:00 UTC plus 12 h 34 min 10 s.
    WallClock::setVirtual(1767225600 + 12 * 3600 + 34 * 60 + 10);
    const std::tm t = WallClock::localTime();
    EXPECT_EQ(t.tm_year, 126);
    EXPECT_EQ(t.tm_mon, 0);
    EXPECT_EQ(t.tm_mday, 1);
    EXPECT_EQ(t.tm_hour, 12);
    EXPECT_EQ(t.tm_min, 34);
    EXPECT_EQ(t.tm_sec, 10);
}

TEST_F(ClockTest, RealTimeFollowsTheSystemClock) {
    WallClock::setVirtual(0);
    WallClock::advance(5);
    WallClock::useRealTime();
    EXPECT_FALSE(WallClock::isVirtual());
    const std::time_t before = std::time(nullptr);
    const std::time_t now = WallClock::time();
    const std::time_t after = std::time(nullptr);
    EXPECT_GE(now, before);
    EXPECT_LE(now, after);
    WallClock::advance(1000);  // has no effect on real time
    EXPECT_LE(WallClock::time(), std::time(nullptr));
}
