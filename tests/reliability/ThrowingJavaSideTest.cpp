// A Java side whose every method throws (or answers nonsense, or whose share throws): the whole
// session plays on the defaults, leaves no Java exception pending and no local reference behind,
// and keeps every score.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "common/PlatformUtils.h"
#include "tests/reliability/PlayDriver.h"
#include "tests/reliability/SessionTour.h"
#include "tests/support/AppFixture.h"
#include "tools/jvmhost/JvmHost.h"

namespace {

using Lines = std::vector<std::string>;

// The test activity's modes.
struct Fault {
    const char* name;
    int mode;
    int storedLanguage;       // what the game records of getCurrentLanguage (-1: no answer)
    const char* languageTag;  // and the language it plays in
    const char* languageFolder;
    bool shareReached;  // whether the share call gets as far as the Java side's share
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

const Fault kFaults[] = {
    {"EveryMethodThrows", 0, -1, "en", "en_lproj", false},
    // Language 7 counts as English; no texts come back.
    {"OddAnswers", 1, 7, "en", "en_lproj", false},
    // Simplified Chinese with the Java side's texts; only the share throws.
    {"ShareThrows", 2, 1, "ch", "zh-Hans_lproj", true},
};

class ThrowingJavaSide : public bptest::GameAppTest, public ::testing::WithParamInterface<Fault> {
protected:
    void SetUp() override { ASSERT_NE(jvm(), nullptr) << "these tests need the embedded JVM"; }
    void TearDown() override {
        if (jvm() != nullptr) jvm()->callStatic("setMode", 0);
        bptest::GameAppTest::TearDown();
    }
};

TEST_P(ThrowingJavaSide, TheWholeSessionRunsOnTheDefaultsWithNothingLeftBehind) {
    const Fault& fault = GetParam();
    ASSERT_TRUE(jvm()->callStatic("setMode", fault.mode));
    const long before = jvm()->liveLocalReferences();
    ASSERT_GE(before, 0) << "the JVM runs without -Xcheck:jni";

    boot();
    bptest::PlayDriver driver(host(), 9);
    bptest::SessionTour tour(host(), driver);
    ASSERT_TRUE(tour.run()) << tour.lastError();
    EXPECT_FALSE(jvm()->clearPendingException());
    EXPECT_EQ(jvm()->liveLocalReferences(), before);

    // The game did call the Java side at each place, and it went on whatever came back.
    const Lines calls = takeJavaCalls();
    for (const char* expected : {"onJniCall 4113", "onJniCall 4116", "onJniCall 4117", "getActivity"}) {
        EXPECT_NE(std::find(calls.begin(), calls.end(), expected), calls.end()) << expected;
    }
    const std::string share = "share " + writablePath() + "screenshot.png";
    EXPECT_EQ(std::count(calls.begin(), calls.end(), share), fault.shareReached ? 1 : 0);
    EXPECT_GT(
        std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("logEvent ", 0) == 0; }),
        3);
    EXPECT_EQ(PlatformUtils::getCurrentLanguage(), fault.languageTag);
    EXPECT_EQ(searchPaths().back(), fault.languageFolder);
    EXPECT_EQ(storedIntOnDisk("lastLanguageEnv"), fault.storedLanguage);
    EXPECT_GT(tour.result().score, 0);
    EXPECT_EQ(storedIntOnDisk("BestScoreDifficult"), tour.result().bestScore);
    EXPECT_EQ(storedIntOnDisk("isDayMode"), 2);
}

INSTANTIATE_TEST_SUITE_P(EachFault, ThrowingJavaSide, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
