// A JVM without the activity class: the game runs on the defaults, with nothing left pending.
#include <gtest/gtest.h>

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

// SetUp only checks for the JVM and leaves the boot to each test, because one needs the full
// launch and the other must not have it.
class MissingJavaClass : public bptest::GameAppTest {
protected:
    void SetUp() override { ASSERT_NE(jvm(), nullptr) << "these tests need the embedded JVM"; }
};

TEST_F(MissingJavaClass, TheApplicationLaunchesAndReturnsOnTheDefaults) {
    boot();
    EXPECT_EQ(searchPaths(), (Lines{"res/phone/", "res", "res/common", "en_lproj"}));
    // 99 is the answer for a key that was never stored, so -1 proves that the launch wrote the
    // unknown language down.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("lastLanguageEnv", 99), -1);
    EXPECT_FALSE(jvm()->clearPendingException());
    host().enterBackground();
    host().enterForeground();
    EXPECT_FALSE(GameCommon::getInstance()->isRunningInbackground());
    // The language is unknown before and after the trip to the background, and unknown twice is
    // not a change.
    EXPECT_EQ(languageChangeCount(), 0);
    EXPECT_FALSE(jvm()->clearPendingException());
}

TEST_F(MissingJavaClass, EveryBridgeCallKeepsItsDefaultAndLeavesNothingBehind) {
    bptest::BootOptions options;
    options.launch = false;
    boot(options);
    // Drops the lines of the boot, so that the first line of the later log belongs to the first
    // bridge call.
    takeLog();
    const long before = jvm()->liveLocalReferences();
    ASSERT_GE(before, 0) << "the JVM runs without -Xcheck:jni";
    // A thousand rounds turn a leak of one reference per round into a difference of 1000. The
    // exception check stands inside the loop, so a pending exception is found in the round that
    // left it.
    for (int i = 0; i < 1000; ++i) {
        EXPECT_EQ(JNIUtils::CallJNILANGUAGE(), -1);
        EXPECT_EQ(PlatformUtils::localizeString("Settings", 13), "init");
        PlatformUtils::logEvent("change mode");
        PlatformUtils::showBigAd();
        JNIUtils::Share("/tmp/screenshot.png");
        EXPECT_FALSE(jvm()->clearPendingException());
    }
    EXPECT_EQ(jvm()->liveLocalReferences(), before);
    // The missing class is reported in the debug log, not swallowed silently.
    const Lines log = takeLog();
    // Must be fatal: front() on an empty vector is undefined.
    ASSERT_FALSE(log.empty());
    EXPECT_NE(log.front().find(JNIUtils::CLASS_NAME), std::string::npos) << log.front();
}

}  // namespace
