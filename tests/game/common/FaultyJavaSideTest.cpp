// A Java side whose methods throw or answer nonsense: defaults apply and no exception stays pending.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/JNIUtils.h"
#include "common/PlatformUtils.h"
#include "engine/io/UserDefault.h"
#include "tests/support/AppFixture.h"
#include "tools/jvmhost/JvmHost.h"

namespace {

using Lines = std::vector<std::string>;

// Runs the game against Java methods in an embedded JVM that throw or answer with unusable values.
// A test picks the behaviour with bootIn, which sets it before the boot because launch itself
// already calls Java. It then compares the recorded Java calls, which show how far a call got,
// with the default that came back. After a throwing call clearPendingException must answer false:
// the bridge has cleared the exception itself.
bool contains(const Lines& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The number is handed to the Java side's setMode, so the values here and there must stay the
// same.
enum Mode { kThrow = 0, kOddAnswers = 1, kShareThrows = 2 };

class FaultyJavaSide : public bptest::GameAppTest {
protected:
    void SetUp() override { ASSERT_NE(jvm(), nullptr) << "these tests need the embedded JVM"; }
    // The mode is kept on the Java side and would outlast this test, so it is set back here.
    // TearDown also runs when SetUp failed for want of a JVM, hence the null check.
    void TearDown() override {
        if (jvm() != nullptr) jvm()->callStatic("setMode", kThrow);
        bptest::GameAppTest::TearDown();
    }
    void bootIn(Mode mode, bool launch) {
        ASSERT_TRUE(jvm()->callStatic("setMode", static_cast<int>(mode)));
        bptest::BootOptions options;
        options.launch = launch;
        boot(options);
        // Drops the lines of the boot, so that later log checks see only the calls the test makes.
        takeLog();
    }
};

TEST_F(FaultyJavaSide, ALaunchWhoseJavaCallsAllThrowRunsOnTheDefaults) {
    bootIn(kThrow, true);
    EXPECT_EQ(searchPaths().back(), "en_lproj");
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey("lastLanguageEnv", 99), -1);
    // Launch asks for the language first and then makes the other call; the return from the
    // background does it the other way round.
    EXPECT_EQ(takeJavaCalls(), (Lines{"getCurrentLanguage", "onJniCall 4113"}));
    EXPECT_FALSE(jvm()->clearPendingException());
    host().enterBackground();
    host().enterForeground();
    EXPECT_EQ(takeJavaCalls(), (Lines{"onJniCall 4113", "getCurrentLanguage"}));
    EXPECT_FALSE(jvm()->clearPendingException());
}

TEST_F(FaultyJavaSide, EveryThrowingCallIsClearedAndKeepsItsDefault) {
    bootIn(kThrow, false);
    EXPECT_EQ(JNIUtils::CallJNILANGUAGE(), -1);
    EXPECT_FALSE(jvm()->clearPendingException());
    EXPECT_EQ(PlatformUtils::localizeString("Music", 18), "init");
    EXPECT_FALSE(jvm()->clearPendingException());
    PlatformUtils::logEvent("event_settings");
    EXPECT_FALSE(jvm()->clearPendingException());
    PlatformUtils::showBigAd();
    EXPECT_FALSE(jvm()->clearPendingException());
    JNIUtils::Share("/tmp/screenshot.png");
    EXPECT_FALSE(jvm()->clearPendingException());
    EXPECT_EQ(takeJavaCalls(), (Lines{"getCurrentLanguage", "getLocalizationString 18", "logEvent event_settings",
                                      "onJniCall 4116", "getActivity"}));
    // The throw in getActivity ends the share before this line is written, so no share call is
    // recorded either.
    EXPECT_FALSE(contains(takeLog(), ".......calling non-static void method.........."));
}

TEST_F(FaultyJavaSide, OddAnswersCountAsEnglishAndInit) {
    bootIn(kOddAnswers, true);
    EXPECT_EQ(searchPaths().back(), "en_lproj");
    // The raw number passes through JNIUtils unchanged; PlatformUtils is the layer that turns an
    // unknown number into English.
    EXPECT_EQ(JNIUtils::CallJNILANGUAGE(), 7);
    EXPECT_EQ(PlatformUtils::getCurrentLanguage(), "en");
    EXPECT_EQ(PlatformUtils::localizeString("Themes", 19), "init");
}

TEST_F(FaultyJavaSide, AnActivityOfTheWrongClassIsNotSharedWith) {
    bootIn(kOddAnswers, false);
    takeJavaCalls();
    JNIUtils::Share("/tmp/screenshot.png");
    EXPECT_EQ(takeJavaCalls(), Lines{"getActivity"});
    EXPECT_FALSE(contains(takeLog(), ".......calling non-static void method.........."));
}

TEST_F(FaultyJavaSide, AShareThatThrowsIsCleared) {
    bootIn(kShareThrows, false);
    JNIUtils::Share("/tmp/screenshot.png");
    EXPECT_EQ(takeJavaCalls(), (Lines{"getActivity", "share /tmp/screenshot.png"}));
    // Here getActivity succeeds, so the line is written and the exception comes from the share
    // call itself.
    EXPECT_TRUE(contains(takeLog(), ".......calling non-static void method.........."));
    EXPECT_FALSE(jvm()->clearPendingException());
}

TEST_F(FaultyJavaSide, ThrowingCallsLeaveNoReferenceBehind) {
    for (Mode mode : {kThrow, kOddAnswers, kShareThrows}) {
        bootIn(mode, false);
        // Recording is off so that the thousands of calls below do not pile up as recorded lines.
        jvm()->setRecording(false);
        const long before = jvm()->liveLocalReferences();
        ASSERT_GE(before, 0) << "the JVM runs without -Xcheck:jni";
        // One reference left per round would raise the count by 2000, far too much to be taken for
        // noise.
        for (int i = 0; i < 2000; ++i) {
            JNIUtils::CallJNILANGUAGE();
            JNIUtils::CallJniLocalization(0);
            JNIUtils::logEvent("restart game");
            JNIUtils::CallJNI(4113);
            JNIUtils::Share("/tmp/screenshot.png");
        }
        EXPECT_EQ(jvm()->liveLocalReferences(), before) << "mode " << mode;
    }
}

}  // namespace
