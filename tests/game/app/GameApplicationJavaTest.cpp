// Start-up and the language-change detection with the real Java side in an embedded JVM.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "app/GameApplication.h"
#include "engine/io/UserDefault.h"
#include "tests/support/AppFixture.h"
#include "tools/jvmhost/JvmHost.h"

namespace {

using Lines = std::vector<std::string>;

// Boots nothing by itself: each test chooses its options and calls boot(), and SetUp only insists
// on the embedded JVM.
class GameApplicationJava : public bptest::GameAppTest {
protected:
    void SetUp() override { ASSERT_NE(jvm(), nullptr) << "these tests need the embedded JVM"; }

    // Background, then foreground with the Java side reporting `language` in between.
    void returnWithLanguage(int language) {
        host().enterBackground();
        // The language changes while the application is in the background, so the foreground step
        // is the first that can notice it.
        jvm()->forceLanguage(language);
        host().enterForeground();
    }
    // Reads the store in memory, which can be ahead of the file that storedIntOnDisk reads. The
    // fallback -99 is none of the codes used here, nor the -1 of an unknown language, so a missing
    // key stands out.
    int storedLanguage() { return engine::UserDefault::getInstance().getIntegerForKey("lastLanguageEnv", -99); }
};

TEST_F(GameApplicationJava, StartUpAsksTheLanguageAndEndsWithCommand4113) {
    boot();
    EXPECT_EQ(takeJavaCalls(), (Lines{"getCurrentLanguage", "onJniCall 4113"}));
    EXPECT_EQ(javaLogLines("commands.log"), Lines{"4113\tgame running (started or back from the background)"});
    EXPECT_EQ(javaLogLines("analytics.log"), Lines{"command 4113"});
}

struct LanguageCase {
    int code;
    const char* folder;
};

class GameApplicationLanguage : public GameApplicationJava, public ::testing::WithParamInterface<LanguageCase> {};

// The folder and the stored number are separate results: for code 5 the folder is the English one,
// but 5 itself is stored, not 0.
TEST_P(GameApplicationLanguage, AFirstLaunchSearchesTheLanguageFolderLastAndStoresTheCode) {
    const LanguageCase c = GetParam();
    bptest::BootOptions options;
    options.javaLanguage = c.code;
    boot(options);
    EXPECT_EQ(searchPaths(), (Lines{"res/phone/", "res", "res/common", c.folder}));
    EXPECT_EQ(storedLanguage(), c.code);
    EXPECT_EQ(languageChangeCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Codes, GameApplicationLanguage,
                         ::testing::Values(LanguageCase{0, "en_lproj"}, LanguageCase{1, "zh-Hans_lproj"},
                                           LanguageCase{2, "zh-Hant_lproj"},
                                           // Any other code counts as English.
                                           LanguageCase{5, "en_lproj"}, LanguageCase{-7, "en_lproj"}));

TEST_F(GameApplicationJava, ALanguageChangedInTheBackgroundPutsItsFolderFirstAndIsPostedOnce) {
    bptest::BootOptions options;
    options.javaLanguage = 0;
    boot(options);
    // Drops the calls made at start-up, so the list compared below begins with the return.
    takeJavaCalls();
    returnWithLanguage(2);
    // The rebuilt order has the new folder at the front, and the English one that start-up had put
    // last is gone.
    EXPECT_EQ(searchPaths(), (Lines{"zh-Hant_lproj", "res/phone/", "res", "res/common"}));
    EXPECT_EQ(languageChangeCount(), 1);
    EXPECT_EQ(storedIntOnDisk("lastLanguageEnv"), 2);
    EXPECT_EQ(takeJavaCalls(), (Lines{"onJniCall 4113", "getCurrentLanguage"}));

    // Nothing changed since: the order stays as rebuilt and nothing is posted again.
    host().enterBackground();
    host().enterForeground();
    EXPECT_EQ(searchPaths(), (Lines{"zh-Hant_lproj", "res/phone/", "res", "res/common"}));
    EXPECT_EQ(languageChangeCount(), 1);
}

// The rebuild has to keep the tablet's own folder: going from code 1 to 0 moves the language
// folder to the front, but "res/pad" must not turn into the phone's.
TEST_F(GameApplicationJava, ATabletRebuildsWithItsOwnFolder) {
    bptest::BootOptions options;
    options.frameWidth = 1536;
    options.frameHeight = 2048;
    options.javaLanguage = 1;
    boot(options);
    returnWithLanguage(0);
    EXPECT_EQ(searchPaths(), (Lines{"en_lproj", "res/pad", "res", "res/common"}));
    EXPECT_EQ(languageChangeCount(), 1);
}

TEST_F(GameApplicationJava, ALanguageChangedWhileNotRunningIsUsedAtLaunchAndCountedOnTheFirstReturn) {
    // Both launches share this folder, so the store written by the first is there for the second.
    bptest::TempFolder folder;
    bptest::BootOptions options;
    options.writablePath = folder.path();
    options.javaLanguage = 0;
    boot(options);
    host().enterBackground();
    // The trip to the background and back gets code 0 onto the disk before the application is shut
    // down.
    host().enterForeground();
    EXPECT_EQ(storedIntOnDisk("lastLanguageEnv"), 0);
    shutDown();

    options.javaLanguage = 1;
    boot(options);
    // The second launch searches the folder of the current language, 1, but leaves the stored 0
    // alone. That difference is what the first return detects: it compares 1 with 0, posts one
    // change and stores 1.
    EXPECT_EQ(searchPaths(), (Lines{"res/phone/", "res", "res/common", "zh-Hans_lproj"}));
    EXPECT_EQ(storedLanguage(), 0) << "start-up replaced an earlier stored code";
    EXPECT_EQ(languageChangeCount(), 0);

    host().enterBackground();
    host().enterForeground();
    EXPECT_EQ(searchPaths(), (Lines{"zh-Hans_lproj", "res/phone/", "res", "res/common"}));
    EXPECT_EQ(languageChangeCount(), 1);
    EXPECT_EQ(storedIntOnDisk("lastLanguageEnv"), 1);
}

// A stored -1 means there is nothing to compare with, so the first return only replaces it. The
// next return compares 2 with the stored 1 and counts as a change.
TEST_F(GameApplicationJava, AStoredUnknownLanguageSuppressesOneDetectionThenTheRealCodeCounts) {
    bptest::BootOptions options;
    options.javaReachable = false;
    boot(options);
    EXPECT_EQ(storedLanguage(), -1);

    // The Java side becomes reachable only now, after start-up has stored -1.
    jvm()->connectGame();
    returnWithLanguage(1);
    EXPECT_EQ(languageChangeCount(), 0);
    // With no change detected the order is not rebuilt, so the English folder stays last although
    // the language is now 1.
    EXPECT_EQ(searchPaths(), (Lines{"res/phone/", "res", "res/common", "en_lproj"}));
    EXPECT_EQ(storedIntOnDisk("lastLanguageEnv"), 1);

    returnWithLanguage(2);
    EXPECT_EQ(languageChangeCount(), 1);
    EXPECT_EQ(searchPaths().front(), "zh-Hant_lproj");
}

TEST_F(GameApplicationJava, EveryReturnSends4113EvenWhenNothingChanged) {
    boot();
    takeJavaCalls();
    for (int i = 0; i < 3; ++i) {
        host().enterBackground();
        // Taking the calls between the two steps shows which of them made a call; one list for the
        // whole round could not tell.
        EXPECT_EQ(takeJavaCalls(), Lines{}) << "going to the background called the Java side";
        host().enterForeground();
        EXPECT_EQ(takeJavaCalls(), (Lines{"onJniCall 4113", "getCurrentLanguage"})) << "return " << i;
    }
    EXPECT_EQ(languageChangeCount(), 0);
    const Lines commands = javaLogLines("commands.log");
    // Four lines are expected: one from start-up and one from each of the three returns.
    EXPECT_EQ(std::count_if(commands.begin(), commands.end(),
                            [](const std::string& line) { return line.rfind("4113\t", 0) == 0; }),
              4);
}

}  // namespace
