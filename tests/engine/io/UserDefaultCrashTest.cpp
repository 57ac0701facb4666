// A store whose writer is killed at arbitrary moments still opens and holds every value whose
// flush had returned before the kill.
#include <gtest/gtest.h>

#include <sys/types.h>
#include <sys/wait.h>

#include <unistd.h>
#include <csignal>
#include <cstdint>
#include <random>
#include <string>

#include "IoTestSupport.h"
#include "engine/io/FileUtils.h"
#include "engine/io/UserDefault.h"

using engine::FileUtils;
using engine::UserDefault;

namespace {

constexpr int kSlots = 16;
constexpr int kRounds = 200;

std::string slotKey(int j) { return "slot\t" + std::to_string(j); }

// The writer: continues the counter found on disk, and after each completed flush reports the
// counter it made durable. Every value in a flushed state is a function of the counter, so a
// reader can tell a mixed or stale state from the exact state of one flush.
[[noreturn]] void runWriter(int reportFd) {
    UserDefault::reset();
    UserDefault& store = UserDefault::getInstance();
    int counter = store.getIntegerForKey("counter", 0);
    for (int i = 0; i < 100000; ++i) {
        ++counter;
        store.setIntegerForKey("counter", counter);
        store.setIntegerForKey("score", counter * 7);
        store.setBoolForKey("even", counter % 2 == 0);
        store.setIntegerForKey(slotKey(counter % kSlots), counter);
        const std::int32_t report = store.flush() ? counter : -1;
        if (::write(reportFd, &report, sizeof report) != sizeof report) ::_exit(3);
    }
    ::_exit(0);
}

bool readReport(int fd, std::int32_t& value) {
    std::size_t got = 0;
    auto* bytes = reinterpret_cast<char*>(&value);
    while (got < sizeof value) {
        const ssize_t n = ::read(fd, bytes + got, sizeof value - got);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        got += static_cast<std::size_t>(n);
    }
    return true;
}

class UserDefaultCrashTest : public ::testing::Test {
protected:
    void SetUp() override {
        saved_ = FileUtils::getInstance().getWritablePath();
        FileUtils::getInstance().setWritablePath(folder_.path());
        UserDefault::reset();
    }
    void TearDown() override {
        UserDefault::reset();
        FileUtils::getInstance().setWritablePath(saved_);
    }
    iotest::TempFolder folder_;
    std::string saved_;
};

TEST_F(UserDefaultCrashTest, HoldsEveryCompletedFlushAfterTheWriterIsKilled) {
    std::mt19937 random(20240611u);
    std::int32_t lastDurable = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const int flushesBeforeKill = 1 + static_cast<int>(random() % 6);
        // A little extra work before the kill so it lands at varied points of the next flush.
        const unsigned spin = random() % 20000;

        // The writer alone holds the store (and the folder's lock) while it runs.
        UserDefault::reset();
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            ::close(fds[0]);
            runWriter(fds[1]);
        }
        ::close(fds[1]);
        std::int32_t report = 0;
        int reports = 0;
        bool writerFailed = false;
        while (reports < flushesBeforeKill && readReport(fds[0], report)) {
            ++reports;
            if (report < 0)
                writerFailed = true;
            else
                lastDurable = report;
        }
        volatile unsigned sink = 0;
        for (unsigned i = 0; i < spin; ++i) {
            sink = sink + i;
        }
        ::kill(child, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        // Reports written before the kill still sit in the pipe.
        while (readReport(fds[0], report)) {
            if (report < 0)
                writerFailed = true;
            else
                lastDurable = report;
        }
        ::close(fds[0]);
        ASSERT_FALSE(writerFailed) << "a flush failed in the writer";
        ASSERT_EQ(reports, flushesBeforeKill) << "the writer stopped early";
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);

        iotest::LogCapture log;
        UserDefault::reset();
        const UserDefault& store = UserDefault::getInstance();
        ASSERT_TRUE(log.lines().empty()) << log.lines()[0];
        const int counter = store.getIntegerForKey("counter", 0);
        // At most one flush more than reported can have finished: the one the kill caught
        // between its sync and its report.
        ASSERT_GE(counter, lastDurable);
        ASSERT_LE(counter, lastDurable + 1);
        lastDurable = counter;
        EXPECT_EQ(store.getIntegerForKey("score", -1), counter * 7);
        EXPECT_EQ(store.getBoolForKey("even", counter % 2 != 0), counter % 2 == 0);
        for (int j = 0; j < kSlots; ++j) {
            // Flushed counters are consecutive from 1, so a slot holds the latest counter of
            // its residue, or is absent when none has been reached yet.
            const int latest = counter - ((counter - j) % kSlots + kSlots) % kSlots;
            if (latest >= 1)
                EXPECT_EQ(store.getIntegerForKey(slotKey(j), -1), latest) << "slot " << j;
            else
                EXPECT_FALSE(store.hasKey(slotKey(j))) << "slot " << j;
        }
    }
    // The rounds together must have made real progress for the check to mean anything.
    EXPECT_GE(lastDurable, kRounds);
}

}  // namespace
