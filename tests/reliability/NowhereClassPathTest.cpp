// A JVM started on a class path that does not exist: no activity class anywhere. The whole
// session plays on the defaults with nothing left pending and no local reference behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/JNIUtils.h"
#include "common/PlatformUtils.h"
#include "tests/reliability/PlayDriver.h"
#include "tests/reliability/SessionTour.h"
#include "tests/support/AppFixture.h"
#include "tools/jvmhost/JvmHost.h"

namespace {

class NowhereClassPath : public bptest::GameAppTest {
protected:
    void SetUp() override { ASSERT_NE(jvm(), nullptr) << "these tests need the embedded JVM"; }
};

TEST_F(NowhereClassPath, TheWholeSessionRunsOnTheDefaultsWithNothingLeftBehind) {
    ASSERT_FALSE(std::filesystem::exists(BP_TEST_CLASS_PATH)) << "the class path must not exist";
    const long before = jvm()->liveLocalReferences();
    ASSERT_GE(before, 0) << "the JVM runs without -Xcheck:jni";

    boot();
    bptest::PlayDriver driver(host(), 13);
    bptest::SessionTour tour(host(), driver);
    ASSERT_TRUE(tour.run()) << tour.lastError();
    EXPECT_FALSE(jvm()->clearPendingException());
    EXPECT_EQ(jvm()->liveLocalReferences(), before);

    EXPECT_EQ(PlatformUtils::getCurrentLanguage(), "en");
    EXPECT_EQ(searchPaths().back(), "en_lproj");
    EXPECT_EQ(storedIntOnDisk("lastLanguageEnv"), -1);
    EXPECT_GT(tour.result().score, 0);
    EXPECT_EQ(storedIntOnDisk("BestScoreDifficult"), tour.result().bestScore);
    // The missing class is named in the debug log.
    const auto log = takeLog();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find(JNIUtils::CLASS_NAME) != std::string::npos;
    }));
}

}  // namespace
