// A flush that failed is tried again by the engine, with the real application running: once a
// second while the main loop runs, at once when the app goes to the background, and at the end
// of the run; the value the game wrote reaches the file as soon as the disk takes it.
#include <gtest/gtest.h>

#include <cerrno>

#include "common/GameCommon.h"
#include "engine/io/UserDefault.h"
#include "tests/engine/io/StoreFaults.h"
#include "tests/support/AppFixture.h"

namespace {

using iotest::Call;

class FailedFlushRetry : public bptest::GameAppTest {
protected:
    void SetUp() override {
        bptest::BootOptions options;
        options.writablePath = folder_.path();
        boot(options);
        GameCommon::getInstance()->setBestScore(100, 0);
        ASSERT_EQ(storedIntOnDisk("BestScore"), 100);
    }
    // Every write to the store's file fails from now on, as on a full disk.
    std::vector<iotest::Fault> fullDisk() const { return {{Call::Pwrite, ENOSPC, -1}, {Call::Write, ENOSPC, -1}}; }
    bptest::TempFolder folder_;
};

TEST_F(FailedFlushRetry, WhileTheMainLoopRunsTheStoreTriesOnceASecond) {
    iotest::StoreFaults faults(fullDisk());
    GameCommon::getInstance()->setBestScore(777, 0);
    EXPECT_EQ(storedIntOnDisk("BestScore"), 100);
    const int afterTheFailure = iotest::StoreFaults::callsOf(Call::Pwrite);
    host().advance(0.9);
    EXPECT_EQ(iotest::StoreFaults::callsOf(Call::Pwrite), afterTheFailure) << "not every frame";
    host().advance(3.2);
    const int tries =
        iotest::StoreFaults::callsOf(Call::Pwrite) + iotest::StoreFaults::callsOf(Call::Write) - afterTheFailure;
    EXPECT_GE(tries, 3);
    EXPECT_LE(tries, 5) << "about one a second over 4.1 s";
    faults.clear();  // the disk has room again
    host().advance(1.1);
    EXPECT_EQ(storedIntOnDisk("BestScore"), 777);
    EXPECT_FALSE(engine::UserDefault::getInstance().hasFailedFlush());
}

TEST_F(FailedFlushRetry, GoingToTheBackgroundTriesAtOnce) {
    iotest::StoreFaults faults(fullDisk());
    GameCommon::getInstance()->setGameBgMode(4);
    EXPECT_NE(storedIntOnDisk("isDayMode"), 4);
    faults.clear();
    host().enterBackground();
    EXPECT_EQ(storedIntOnDisk("isDayMode"), 4);
    host().enterForeground();
}

TEST_F(FailedFlushRetry, TheEndOfTheRunTriesOnceMore) {
    {
        iotest::StoreFaults faults(fullDisk());
        GameCommon::getInstance()->setBestScore(905, 0);
        EXPECT_EQ(storedIntOnDisk("BestScore"), 100);
    }
    shutDown();
    bptest::BootOptions options;
    options.writablePath = folder_.path();
    boot(options);
    EXPECT_EQ(GameCommon::getInstance()->bestScore(0), 905);
}

}  // namespace
