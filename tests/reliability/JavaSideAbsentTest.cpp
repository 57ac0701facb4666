// No JVM at all: the whole session runs on the defaults and keeps every score.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/GameCommon.h"
#include "common/PlatformUtils.h"
#include "tests/reliability/PlayDriver.h"
#include "tests/reliability/SessionTour.h"
#include "tests/support/AppFixture.h"

namespace {

class JavaSideAbsent : public bptest::GameAppTest {};

TEST_F(JavaSideAbsent, TheWholeSessionRunsOnTheDefaultsAndKeepsTheScores) {
    ASSERT_EQ(jvm(), nullptr) << "this executable runs without a JVM";
    boot();
    bptest::PlayDriver driver(host(), 5);
    bptest::SessionTour tour(host(), driver);
    ASSERT_TRUE(tour.run()) << tour.lastError();
    EXPECT_GT(tour.result().score, 0);
    EXPECT_EQ(storedIntOnDisk("BestScoreDifficult"), tour.result().bestScore);
    EXPECT_EQ(PlatformUtils::getCurrentLanguage(), "en");
    EXPECT_EQ(searchPaths().back(), "en_lproj");
    EXPECT_EQ(storedIntOnDisk("lastLanguageEnv"), -1);
    // The steps the tour took show in what they leave: the theme chosen, the score picture.
    EXPECT_EQ(storedIntOnDisk("isDayMode"), 2);
    EXPECT_TRUE(std::filesystem::exists(writablePath() + "screenshot.png"));
}

}  // namespace
