// A Java side whose methods are all missing or differently shaped: the game runs on the defaults.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/GameCommon.h"
#include "common/JNIUtils.h"
#include "common/PlatformUtils.h"
#include "engine/io/UserDefault.h"
#include "tests/support/AppFixture.h"
#include "tools/jvmhost/JvmHost.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the game against a Java side on which none of the bridge's look-ups finds a fitting method.
// Each test makes bridge calls, directly or through launch and the return from the background, and
// expects the same defaults as with no Java side at all. The list of recorded Java calls must stay
// empty, which shows that a method of similar name but another shape was not called instead.
bool contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

class IncompleteJavaSide : public bptest::GameAppTest {
protected:
    void SetUp() override { ASSERT_NE(jvm(), nullptr) << "these tests need the embedded JVM"; }
};

TEST_F(IncompleteJavaSide, LaunchesOnTheDefaultsWithoutCallingAnyLookAlike) {
    boot();
    EXPECT_EQ(searchPaths(), (Lines{"res/phone/", "res", "res/common", "en_lproj"}));
    // Launch still records a language: the failed look-up gives -1, and the fallback 99 would show
    // a missing key.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("lastLanguageEnv", 99), -1);
    host().enterBackground();
    host().enterForeground();
    EXPECT_FALSE(GameCommon::getInstance()->isRunningInbackground());
    EXPECT_EQ(languageChangeCount(), 0);
    EXPECT_EQ(takeJavaCalls(), Lines{});
}

TEST_F(IncompleteJavaSide, EveryBridgeCallKeepsItsDefault) {
    bptest::BootOptions options;
    options.launch = false;
    boot(options);
    takeLog();
    EXPECT_EQ(JNIUtils::CallJNILANGUAGE(), -1);
    // The -1 of the failed call becomes English, and a text that cannot be fetched becomes init.
    EXPECT_EQ(PlatformUtils::getCurrentLanguage(), "en");
    EXPECT_EQ(PlatformUtils::localizeString("Pause", 14), "init");
    PlatformUtils::logEvent("turn on effects");
    PlatformUtils::showBigAd();
    JNIUtils::CallJNI(4113);
    EXPECT_EQ(takeJavaCalls(), Lines{});
}

TEST_F(IncompleteJavaSide, ShareWithoutGetActivityWritesTheQueryLinesAndCallsNothing) {
    bptest::BootOptions options;
    options.launch = false;
    boot(options);
    takeLog();
    JNIUtils::Share(writablePath() + "screenshot.png");
    const Lines log = takeLog();
    const auto querying = std::find(log.begin(), log.end(), ".......querying non-static void method..........");
    const auto success = std::find(log.begin(), log.end(), "query scuess......");
    // Both lines must have been found before their places are compared, as a missing one would sit
    // at the end of the log.
    ASSERT_NE(querying, log.end());
    ASSERT_NE(success, log.end());
    EXPECT_LT(querying, success);
    // The share stops between the query and this step, so neither the activity nor the share
    // method is reached.
    EXPECT_FALSE(contains(log, ".......getting main activity.........."));
    EXPECT_FALSE(contains(log, ".......calling non-static void method.........."));
    EXPECT_EQ(takeJavaCalls(), Lines{});
}

TEST_F(IncompleteJavaSide, FailedLookUpsLeaveNoReferenceBehind) {
    bptest::BootOptions options;
    options.launch = false;
    boot(options);
    // Counted after the boot, so references held by the host do not matter, only the growth from
    // the loop.
    const long before = jvm()->liveLocalReferences();
    // A negative count means that the JVM cannot count, and two equal negative numbers would prove
    // nothing.
    ASSERT_GE(before, 0) << "the JVM runs without -Xcheck:jni";
    // Each round makes five failing look-ups, so a single reference left per round would add 2000
    // to the count.
    for (int i = 0; i < 2000; ++i) {
        JNIUtils::CallJNILANGUAGE();
        JNIUtils::CallJniLocalization(14);
        JNIUtils::logEvent("Resume");
        JNIUtils::CallJNI(4117);
        JNIUtils::Share("/tmp/screenshot.png");
    }
    EXPECT_EQ(jvm()->liveLocalReferences(), before);
}

}  // namespace
