// The key-value store: values by key, the file format, recovery from damaged files and flushing.
#include "engine/io/UserDefault.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <unistd.h>
#include <climits>
#include <cstdio>
#include <cstring>

#include "IoTestSupport.h"
#include "engine/io/FileUtils.h"
#include "tests/support/AsNobody.h"

using engine::FileUtils;
using engine::UserDefault;
using Values = std::map<std::string, UserDefault::Value>;

namespace {

// A bitwise CRC-32 written independently of the store's table-driven one, so a test can craft
// files whose checksum is right but whose content is not.
std::uint32_t referenceCrc32(const std::string& data) {
    // The reflected form of CRC-32: the register starts with all bits set, takes in each byte at
    // its low end and is inverted on return.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char byte : data) {
        crc ^= byte;
        // Subtracting the low bit from 0 gives a mask of all ones when the bit is 1 and of zeros
        // when it is 0, so the polynomial is applied only when a set bit is shifted out.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

// A store file with a correct end line for the given body lines and count.
std::string sealed(const std::string& body, std::size_t count) {
    // The checksum covers the header and the body but not the end line that carries it. The count
    // is passed in rather than derived from the body, so a test can state a wrong one under a
    // right checksum.
    const std::string text = "blockpuzzle-store 1\n" + body;
    // Room for the longest line: 4 characters for the word and space, up to 20 digits of a 64-bit
    // count, a space, 8 hex digits, a newline and the terminator make 35.
    char end[48];
    std::snprintf(end, sizeof end, "end %zu %08x\n", count, static_cast<unsigned>(referenceCrc32(text)));
    return text + end;
}

const Values& sampleValues() {
    // Covers the int limits, both booleans and keys that need care: an empty one, one of non-ASCII
    // bytes, one ending in a backslash, and one with tab, newline, backslash and carriage return,
    // which would break the line format if written raw. The key with a zero byte is built with its
    // length, 10, because otherwise the string would stop after its third character.
    static const Values values = {
        {"UserScore", 1234},
        {"BestScore", INT_MAX},
        {"lastLanguageEnv", -1},
        {"lowest", INT_MIN},
        {"FirstRun", true},
        {"stopPlayEffect", false},
        {"tab\tnew\nline\\back\rreturn", 7},
        {std::string("nul\0inside", 10), 8},
        {"", 9},
        {"\xe4\xb8\xad\xe6\x96\x87", true},
        {"trailing\\", 10},
    };
    return values;
}

// Each test has its own writable folder and a store that is opened fresh from it.
class UserDefaultTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The old path has to be read before it is replaced, and the reset comes last so that the
        // store opened next takes its file from the temporary folder.
        saved_ = FileUtils::getInstance().getWritablePath();
        FileUtils::getInstance().setWritablePath(folder_.path());
        UserDefault::reset();
    }
    void TearDown() override {
        // Closing comes first because a store with a failed flush writes once more as it closes,
        // and that write belongs in the temporary folder, not under the restored path.
        UserDefault::reset();
        FileUtils::getInstance().setWritablePath(saved_);
    }
    std::string storePath() const { return folder_ / UserDefault::kFileName; }
    // Forgets the open store and opens it again from the file.
    UserDefault& reopen() {
        UserDefault::reset();
        return UserDefault::getInstance();
    }

    iotest::TempFolder folder_;
    std::string saved_;
};

TEST_F(UserDefaultTest, AFreshInstallAnswersTheDefaultsWithoutALogLine) {
    iotest::LogCapture log;
    UserDefault& store = reopen();
    EXPECT_EQ(store.getFilePath(), storePath());
    EXPECT_TRUE(store.values().empty());
    EXPECT_FALSE(store.hasKey("UserScore"));
    EXPECT_EQ(store.getIntegerForKey("UserScore", 0), 0);
    EXPECT_EQ(store.getIntegerForKey("lastLanguageEnv", -1), -1);
    EXPECT_FALSE(store.getBoolForKey("FirstRun", false));
    EXPECT_TRUE(store.getBoolForKey("absent", true));
    EXPECT_TRUE(log.lines().empty());
    // Opening and reading must not create a file; the first flush does.
    EXPECT_FALSE(iotest::exists(storePath()));
}

TEST_F(UserDefaultTest, KeepsEveryValueAcrossAFlushAndReopen) {
    UserDefault& store = reopen();
    for (const auto& [key, value] : sampleValues()) {
        if (std::holds_alternative<int>(value))
            store.setIntegerForKey(key, std::get<int>(value));
        else
            store.setBoolForKey(key, std::get<bool>(value));
    }
    ASSERT_TRUE(store.flush());
    iotest::LogCapture log;
    UserDefault& again = reopen();
    EXPECT_EQ(again.values(), sampleValues());
    // The typed getters are checked beside the whole map because they take a different way to a
    // value, and the int limits are where a conversion would go wrong.
    EXPECT_EQ(again.getIntegerForKey("BestScore"), INT_MAX);
    EXPECT_EQ(again.getIntegerForKey("lowest"), INT_MIN);
    EXPECT_TRUE(again.getBoolForKey("FirstRun"));
    EXPECT_TRUE(log.lines().empty());
}

TEST_F(UserDefaultTest, ForgetsWritesThatWereNeverFlushed) {
    UserDefault& store = reopen();
    store.setIntegerForKey("UserScore", 10);
    ASSERT_TRUE(store.flush());
    store.setIntegerForKey("UserScore", 20);
    store.setBoolForKey("FirstRun", true);
    // Closing the store writes again only after a failed flush. The last flush here succeeded, so
    // the 20 and the new key exist in memory alone and are dropped.
    UserDefault& again = reopen();
    EXPECT_EQ(again.getIntegerForKey("UserScore"), 10);
    EXPECT_FALSE(again.hasKey("FirstRun"));
}

TEST_F(UserDefaultTest, ASetReplacesTheTypeAndACrossTypeReadConverts) {
    UserDefault& store = reopen();
    store.setIntegerForKey("isDayMode", 4);
    EXPECT_EQ(store.getIntegerForKey("isDayMode"), 4);
    EXPECT_TRUE(store.getBoolForKey("isDayMode"));
    store.setBoolForKey("isDayMode", false);
    // The key is present, so its false converts to 0 and the default of 99 is not used. Likewise 4
    // reads as true above and true reads as 1 below.
    EXPECT_EQ(store.getIntegerForKey("isDayMode", 99), 0);
    store.setBoolForKey("flag", true);
    EXPECT_EQ(store.getIntegerForKey("flag"), 1);
    ASSERT_TRUE(store.flush());
    // Conversion happens on reading only: what reaches the file is the type of the last set, here
    // a bool although the key began as an int.
    EXPECT_TRUE(std::holds_alternative<bool>(reopen().values().at("isDayMode")));
}

TEST_F(UserDefaultTest, FlushReplacesTheFileWholeAndLeavesNoTemporaryFile) {
    UserDefault& store = reopen();
    store.setIntegerForKey("UserScore", 1);
    ASSERT_TRUE(store.flush());
    store.setIntegerForKey("UserScore", 2);
    store.setIntegerForKey("BestScore", 3);
    ASSERT_TRUE(store.flush());
    Values onDisk;
    ASSERT_TRUE(UserDefault::decode(iotest::readFile(storePath()), onDisk));
    EXPECT_EQ(onDisk, (Values{{"UserScore", 2}, {"BestScore", 3}}));
    EXPECT_FALSE(iotest::exists(storePath() + ".tmp"));
}

TEST_F(UserDefaultTest, FlushOverwritesATemporaryFileLeftByACrash) {
    iotest::writeFile(storePath() + ".tmp", "half a store from a process that died");
    // The folder holds no store yet, so the first flush has to create the whole file. The leftover
    // must neither stop that nor stay behind.
    UserDefault& store = reopen();
    store.setIntegerForKey("GameType", 2);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(reopen().getIntegerForKey("GameType"), 2);
    EXPECT_FALSE(iotest::exists(storePath() + ".tmp"));
}

TEST_F(UserDefaultTest, AFailedFlushAnswersFalseWithOneLogLineAndKeepsTheOldFile) {
    struct Case {
        const char* what;
        // Appended to the store's path. The empty string puts the folder at the store's own path.
        const char* blocker;  // a folder put where the store needs to write a file
    };
    const Case cases[] = {
        {"store file cannot be replaced", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        UserDefault& store = reopen();
        // Made after the store is open, because a folder found there while opening would be moved
        // aside. The folder inside it keeps the blocker non-empty, so a rename cannot replace it.
        std::filesystem::create_directories(storePath() + c.blocker + "/inside");
        store.setIntegerForKey("UserScore", 5);
        iotest::LogCapture log;
        EXPECT_FALSE(store.flush());
        ASSERT_EQ(log.lines().size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests a prefix.
        // The error in parentheses is left open.
        EXPECT_EQ(log.lines()[0].rfind("store: cannot write " + storePath(), 0), 0u) << log.lines()[0];
        EXPECT_TRUE(std::filesystem::is_directory(storePath() + c.blocker + "/inside"));
        std::filesystem::remove_all(storePath() + c.blocker);
    }
}

TEST_F(UserDefaultTest, AFlushIntoAVanishedFolderFails) {
    // Also after an earlier flush, when the store already holds the folder open.
    for (const bool flushedBefore : {false, true}) {
        SCOPED_TRACE(flushedBefore ? "after a flush" : "first flush");
        // The pass before has removed the folder, so it is made again before the store is opened
        // from it.
        std::filesystem::create_directories(folder_.path());
        UserDefault& store = reopen();
        if (flushedBefore) {
            ASSERT_TRUE(store.flush());
        }
        // On POSIX systems a descriptor on a removed folder stays valid. A store that relied on
        // the one it holds could miss that its path no longer exists, so the flush has to fail
        // here in both passes.
        std::filesystem::remove_all(folder_.path());
        store.setIntegerForKey("UserScore", 5);
        iotest::LogCapture log;
        EXPECT_FALSE(store.flush());
        EXPECT_EQ(log.lines().size(), 1u);
    }
}

TEST_F(UserDefaultTest, AFlushAfterTheFolderWasReplacedWritesIntoTheNewFolder) {
    UserDefault& store = reopen();
    store.setIntegerForKey("UserScore", 1);
    ASSERT_TRUE(store.flush());
    const std::string old = folder_.path() + ".old";
    // An open descriptor follows the folder to its new name. The second flush must therefore go by
    // the path, or the value 2 would end up in the folder renamed to .old and the new one would
    // stay empty.
    std::filesystem::rename(folder_.path(), old);
    std::filesystem::create_directories(folder_.path());
    store.setIntegerForKey("UserScore", 2);
    EXPECT_TRUE(store.flush());
    Values onDisk;
    EXPECT_TRUE(UserDefault::decode(iotest::readFile(storePath()), onDisk));
    EXPECT_EQ(onDisk, (Values{{"UserScore", 2}}));
    std::filesystem::remove_all(old);
}

struct CorruptCase {
    const char* what;
    std::string content;
    const char* reason;  // part of the log line
};

std::vector<CorruptCase> corruptCases() {
    // The map sorts its keys, so the text is the 20-byte header line, the FirstRun entry, the
    // UserScore entry and the end line. The cuts below are based on this order.
    const std::string good = UserDefault::serialize({{"UserScore", 1234}, {"FirstRun", true}});
    std::string flipped = good;
    // Turns 1234 into 9234, still a well-formed integer, so only the checksum can tell that the
    // file has changed.
    flipped[flipped.find("1234")] = '9';
    std::string binary;
    // Since 131 is odd, each run of 256 steps yields every byte value once. The 4096 bytes hold 16
    // such runs and begin with 17.
    for (int i = 0; i < 4096; ++i) binary.push_back(static_cast<char>((i * 131 + 17) % 256));
    // Each added line has 14 bytes, so the text stops at 1,048,578, two bytes over 1 MiB. It also
    // repeats a key and has no end line, but the size is the reason that must be reported.
    std::string huge = "blockpuzzle-store 1\n";
    while (huge.size() <= (1u << 20)) huge += "padding\tint\t1\n";
    // Cutting 5 bytes takes the newline and four checksum digits, so the last line is incomplete.
    // The search from 21 starts past the header's newline at 19 and finds the end of the first
    // entry, which leaves whole lines but no end line.
    return {
        {"empty", "", "empty"},
        {"truncated", good.substr(0, good.size() - 5), "truncated (no final line)"},
        {"cut after an entry", good.substr(0, good.find('\n', 21) + 1), "truncated (no end line)"},
        {"binary garbage", binary, "no store header"},
        {"a changed digit", flipped, "checksum mismatch"},
        {"oversized", huge, "larger than 1 MiB"},
    };
}

TEST_F(UserDefaultTest, ADamagedFileGivesTheDefaultsAndIsKeptAsideWithOneLogLine) {
    for (const CorruptCase& c : corruptCases()) {
        SCOPED_TRACE(c.what);
        iotest::writeFile(storePath(), c.content);
        // The file set aside by the row before is removed, so that the number starts at 1 again
        // and the expected line is the same for each row.
        std::filesystem::remove(storePath() + ".corrupt-1");
        iotest::LogCapture log;
        UserDefault& store = reopen();
        EXPECT_TRUE(store.values().empty());
        EXPECT_EQ(store.getIntegerForKey("UserScore", 0), 0);
        ASSERT_EQ(log.lines().size(), 1u);
        const std::string& line = log.lines()[0];
        EXPECT_EQ(line, "store: " + storePath() + " is corrupt (" + c.reason + "); kept as " + storePath() +
                            ".corrupt-1; using defaults");
        // The damaged file is moved, not copied: its name is free for the next flush, and its
        // bytes remain under the new name.
        EXPECT_FALSE(iotest::exists(storePath()));
        EXPECT_EQ(iotest::readFile(storePath() + ".corrupt-1"), c.content);
    }
}

TEST_F(UserDefaultTest, KeepsEveryDamagedFileUnderItsOwnNumber) {
    iotest::writeFile(storePath(), "first damaged");
    reopen();
    iotest::writeFile(storePath(), "second damaged");
    // Name 1 is taken by now, so the second file must go to 2; reusing the first name would
    // destroy the file kept there.
    reopen();
    EXPECT_EQ(iotest::readFile(storePath() + ".corrupt-1"), "first damaged");
    EXPECT_EQ(iotest::readFile(storePath() + ".corrupt-2"), "second damaged");
}

TEST_F(UserDefaultTest, StartsAfreshAfterADamagedFile) {
    iotest::writeFile(storePath(), "garbage");
    UserDefault& store = reopen();
    store.setIntegerForKey("UserScore", 77);
    ASSERT_TRUE(store.flush());
    iotest::LogCapture log;
    EXPECT_EQ(reopen().getIntegerForKey("UserScore"), 77);
    EXPECT_TRUE(log.lines().empty());
}

// Keys of 1000 bytes each: `count` of them make a store of about count kB.
void fillWithLongKeys(UserDefault& store, int count) {
    // The number in front keeps the keys distinct, and the value repeats it. With the separators
    // and the type an entry takes a little over 1000 bytes.
    for (int i = 0; i < count; ++i) store.setIntegerForKey(std::to_string(i) + std::string(1000, 'k'), i);
}

// ---- the slot layout on disk ------------------------------------------------------------------

struct stat statOf(const std::string& path) {
    struct stat st {};
    // EXPECT because the function returns a value, which ASSERT does not allow. On failure the
    // zeroed struct is returned and the caller's comparisons go on with it.
    EXPECT_EQ(::stat(path.c_str(), &st), 0) << path;
    return st;
}

TEST_F(UserDefaultTest, AFlushAfterTheFirstWritesIntoTheSameFileInPlace) {
    UserDefault& store = reopen();
    store.setIntegerForKey("UserScore", 1);
    ASSERT_TRUE(store.flush());
    const struct stat first = statOf(storePath());
    EXPECT_EQ(first.st_size, 8192) << "two slots of 4 KiB";
    for (int score = 2; score <= 5; ++score) {
        store.setIntegerForKey("UserScore", score);
        ASSERT_TRUE(store.flush());
        const struct stat now = statOf(storePath());
        // A file renamed over the store would have another inode. The flushes alternate between
        // the slots: score 2 goes into the second, score 3 over score 1 in the first, and the
        // decoded state must be the newest each time.
        EXPECT_EQ(now.st_ino, first.st_ino) << "no new file renamed over the store";
        EXPECT_EQ(now.st_size, first.st_size);
        Values onDisk;
        ASSERT_TRUE(UserDefault::decode(iotest::readFile(storePath()), onDisk));
        EXPECT_EQ(onDisk, (Values{{"UserScore", score}}));
    }
    EXPECT_FALSE(iotest::exists(storePath() + ".tmp"));
    EXPECT_EQ(iotest::readFile(storePath()).substr(0, 8), "bpstore2");
}

TEST_F(UserDefaultTest, AStoreInTheEarlierTextFormatIsMovedToTheSlotLayoutOnFirstOpen) {
    iotest::writeFile(storePath(), UserDefault::serialize(sampleValues()));
    iotest::LogCapture log;
    EXPECT_EQ(reopen().values(), sampleValues());
    EXPECT_TRUE(log.lines().empty());
    // Read straight after opening, with no set or flush in between, so the new layout can only
    // come from the open itself.
    const std::string migrated = iotest::readFile(storePath());
    EXPECT_EQ(migrated.substr(0, 8), "bpstore2");
    Values onDisk;
    ASSERT_TRUE(UserDefault::decode(migrated, onDisk));
    EXPECT_EQ(onDisk, sampleValues());
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1) << "nothing left beside it";
    // The first open read the text; this one reads the slot file made from it, so escaped and
    // empty keys are checked through the new layout as well.
    EXPECT_EQ(reopen().values(), sampleValues());
}

TEST_F(UserDefaultTest, AStoreThatOutgrowsItsSlotsMovesToALargerFileAndKeepsWritingInPlace) {
    UserDefault& store = reopen();
    store.setIntegerForKey("UserScore", 1);
    ASSERT_TRUE(store.flush());
    fillWithLongKeys(store, 10);  // about 10 kB: slots of 16 KiB
    ASSERT_TRUE(store.flush());
    // Taken after the growth, because that step may replace the file. Ten keys of over 1000 bytes
    // fit neither in 4096 nor in 8192 bytes, so each slot has 16384 and the file 32768. The next
    // flush must then keep this inode.
    const struct stat grown = statOf(storePath());
    EXPECT_EQ(grown.st_size, 2 * 16384);
    store.setIntegerForKey("UserScore", 2);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(statOf(storePath()).st_ino, grown.st_ino);
    EXPECT_EQ(reopen().values().size(), 11u);
    EXPECT_EQ(reopen().getIntegerForKey("UserScore"), 2);
}

TEST_F(UserDefaultTest, AFileCutShortBySomethingElseIsWrittenAnewWhole) {
    UserDefault& store = reopen();
    ASSERT_TRUE(store.flush());
    // The file shrinks while the store is open and expects 8192 bytes. The next flush has to
    // notice and write both slots anew, since a single slot written into the remains would leave a
    // file of the wrong size.
    std::filesystem::resize_file(storePath(), 100);
    store.setIntegerForKey("UserScore", 9);
    ASSERT_TRUE(store.flush());
    EXPECT_EQ(statOf(storePath()).st_size, 8192);
    EXPECT_EQ(reopen().getIntegerForKey("UserScore"), 9);
}

// ---- what else may stand at the store's path ------------------------------------------------

// The log lines, then what the store holds, then the answer and the lines of one flush: what a
// child process reports back about opening the store and writing to it.
std::string openAndFlushReport() {
    iotest::LogCapture log;
    UserDefault::reset();
    UserDefault& store = UserDefault::getInstance();
    std::string report;
    // The lines from opening are copied and then cleared, so those added at the end come from the
    // two flushes alone. That lets a test see at which step the store spoke.
    for (const std::string& line : log.lines()) report += line + "\n";
    report += "UserScore " + std::to_string(store.getIntegerForKey("UserScore", -1)) + "\n";
    log.clear();
    store.setIntegerForKey("BestScore", 321);
    report += store.flush() ? "flush ok\n" : "flush failed\n";
    // A second value and a second flush show whether a failure is logged again, and on success
    // leave 322 on disk, not 321.
    store.setIntegerForKey("BestScore", 322);
    report += store.flush() ? "flush ok\n" : "flush failed\n";
    for (const std::string& line : log.lines()) report += line + "\n";
    // The report is complete by now, so a line logged while closing does not enter it, and the
    // capture is still in place to take it.
    UserDefault::reset();
    return report;
}

struct StrangeNode {
    const char* what;
    void (*make)(const std::string& path);
    // Gets the result of lstat on the node after it was moved aside, to show that it is still the
    // same kind of node.
    bool (*isOne)(const struct stat& st);
    const char* reason;
};

// The path does not exist yet: writing a file below it makes it a folder, and a non-empty one.
void makeFolderWithAFile(const std::string& path) { iotest::writeFile(path + "/inside", "kept"); }
void makeFifo(const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << std::strerror(errno); }
void makeSocket(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The address has a fixed-size array for the path. Strictly less leaves room for the
    // terminating zero that the copy below takes along through size() + 1.
    ASSERT_LT(path.size(), sizeof address.sun_path);
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0) << std::strerror(errno);
    ::close(fd);  // the socket's node stays in the folder
}

TEST_F(UserDefaultTest, ANodeThatIsNoFileIsKeptAsideUnopenedAndTheStoreStartsOnDefaults) {
    const StrangeNode nodes[] = {
        {"a directory", makeFolderWithAFile, [](const struct stat& st) { return S_ISDIR(st.st_mode); }, "a directory"},
        {"a FIFO nobody writes to", makeFifo, [](const struct stat& st) { return S_ISFIFO(st.st_mode); }, "a FIFO"},
        {"a socket", makeSocket, [](const struct stat& st) { return S_ISSOCK(st.st_mode); }, "a socket"},
    };
    for (const StrangeNode& node : nodes) {
        SCOPED_TRACE(node.what);
        std::filesystem::remove_all(folder_.path());
        std::filesystem::create_directories(folder_.path());
        node.make(storePath());
        const std::string aside = storePath() + ".unreadable-1";
        // Opening a FIFO for reading normally blocks until a writer appears, so the test getting
        // past this call at all shows that the store does not wait on it. Both flushes succeed
        // because the node was moved away and the path is free.
        EXPECT_EQ(openAndFlushReport(), "store: " + storePath() + " cannot be read (" + node.reason + "); kept as " +
                                            aside + "; using defaults\nUserScore -1\nflush ok\nflush ok\n");
        struct stat st {};
        // Uses lstat to look at the node itself without opening it.
        ASSERT_EQ(::lstat(aside.c_str(), &st), 0);
        EXPECT_TRUE(node.isOne(st));
        EXPECT_EQ(reopen().getIntegerForKey("BestScore"), 322);
    }
}

TEST_F(UserDefaultTest, AFolderKeptAsideKeepsWhatItHeld) {
    makeFolderWithAFile(storePath());
    reopen();
    EXPECT_EQ(iotest::readFile(storePath() + ".unreadable-1/inside"), "kept");
}

TEST_F(UserDefaultTest, AStoreTheUserCannotReadIsLeftInPlaceAndNeverWrittenOver) {
    const std::string earlier = UserDefault::serialize({{"UserScore", 5}, {"BestScore", 900}});
    iotest::writeFile(storePath(), earlier);
    ASSERT_EQ(::chmod(storePath().c_str(), 0), 0);
    ASSERT_TRUE(bptest::giveToChildUser(folder_.path()));
    // Root reads a file whatever its mode, so the report has to come from a user the mode applies
    // to. The two failed flushes add no line, because the one from the open already says that
    // nothing will be written.
    EXPECT_EQ(bptest::runAsNobody(openAndFlushReport),
              "store: " + storePath() +
                  " cannot be read (Permission denied); left in place for the next run; using defaults in memory, "
                  "writing nothing there\nUserScore -1\nflush failed\nflush failed\n");
    struct stat st {};
    ASSERT_EQ(::stat(storePath().c_str(), &st), 0);
    // Still mode 0: the store must not change the permissions to get at the file.
    EXPECT_EQ(st.st_mode & 0777, 0u);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1) << "nothing beside it";
    // Once it can be read again, every value is there.
    ASSERT_EQ(::chmod(storePath().c_str(), 0644), 0);
    // Readable again after the chmod above, the file has its old bytes, and the next open finds
    // 900 although a run with defaults tried to write 321 and 322 in between.
    EXPECT_EQ(iotest::readFile(storePath()), earlier);
    EXPECT_EQ(reopen().getIntegerForKey("BestScore"), 900);
}

TEST_F(UserDefaultTest, AStoreThatCannotBeMovedAsideStaysAsItWasAndTheRunKeepsItsValuesInMemory) {
    struct Case {
        const char* what;
        std::string content;
        mode_t mode;
        const char* problem;
    };
    const Case cases[] = {
        {"corrupt", "a damaged store", 0644, "is corrupt (no store header)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Undoes the 0555 set below in a pass before, since files in a folder without write
        // permission cannot be removed by an ordinary user.
        ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
        std::filesystem::remove_all(folder_.path());
        iotest::writeFile(storePath(), c.content);
        ASSERT_EQ(::chmod(storePath().c_str(), c.mode), 0);
        ASSERT_EQ(::chmod(folder_.path().c_str(), 0555), 0);  // nobody may rename in it
        // The file can be read, so it is recognised as damaged, but a rename needs write
        // permission on the folder. Without a copy set aside, a flush would destroy the only one,
        // so both flushes must fail.
        EXPECT_EQ(bptest::runAsNobody(openAndFlushReport),
                  "store: " + storePath() + " " + c.problem +
                      " and cannot be moved aside (Permission denied); using defaults in memory, writing nothing "
                      "there\nUserScore -1\nflush failed\nflush failed\n");
        ASSERT_EQ(::chmod(storePath().c_str(), 0644), 0);
        EXPECT_EQ(iotest::readFile(storePath()), c.content);
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_.path()), {}), 1) << "nothing beside it";
    }
    // Write permission is given back so that the temporary folder can be removed.
    ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
}

TEST_F(UserDefaultTest, AStoreInAReadOnlyFolderIsReadAndLeftAsItWas) {
    // In the earlier text format, which the store would move to the slot layout at once, and in
    // the slot layout itself.
    for (const bool slotLayout : {false, true}) {
        SCOPED_TRACE(slotLayout ? "slot layout" : "text format");
        std::filesystem::remove(storePath());
        if (slotLayout) {
            UserDefault& store = reopen();
            store.setIntegerForKey("UserScore", 5);
            ASSERT_TRUE(store.flush());
            // Closed before the child opens the same folder; otherwise this process would still
            // hold its lock and the child would report a store in use.
            UserDefault::reset();
        } else {
            iotest::writeFile(storePath(), UserDefault::serialize({{"UserScore", 5}}));
        }
        const std::string earlier = iotest::readFile(storePath());
        ASSERT_EQ(::chmod(storePath().c_str(), 0444), 0);
        ASSERT_EQ(::chmod(folder_.path().c_str(), 0555), 0);
        const std::string report = bptest::runAsNobody(openAndFlushReport);
        // Restored at once, before the checks, so that a failing one does not leave a folder that
        // cannot be cleaned up.
        ASSERT_EQ(::chmod(folder_.path().c_str(), 0755), 0);
        // The values are read, both flushes fail, and one line says so.
        EXPECT_NE(report.find("UserScore 5\n"), std::string::npos) << report;
        EXPECT_NE(report.find("flush failed\nflush failed\n"), std::string::npos) << report;
        EXPECT_NE(report.find("store: cannot write " + storePath() + " ("), std::string::npos) << report;
        // Four lines: the value, two flush answers and one failure. They are searched for rather
        // than compared as a whole, because the text format already tries to write while opening
        // and so logs before the value, while the slot layout fails at the first flush.
        EXPECT_EQ(std::count(report.begin(), report.end(), '\n'), 4) << report;
        EXPECT_EQ(iotest::readFile(storePath()), earlier);
    }
}

TEST_F(UserDefaultTest, FailedFlushesLogOneLineUntilAFlushSucceedsAgain) {
    UserDefault& store = reopen();
    // Created after the store is open, since on opening it would be moved aside. Being non-empty
    // it also cannot be replaced by a rename.
    const std::string blocker = storePath() + "/inside";  // a folder the store never replaces
    std::filesystem::create_directories(blocker);
    iotest::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        store.setIntegerForKey("UserScore", i);
        EXPECT_FALSE(store.flush());
    }
    EXPECT_EQ(log.lines().size(), 1u);
    // With the blocker gone the same store must recover without being reopened, and the success
    // ends the silence, so that a later failure is logged anew.
    std::filesystem::remove_all(storePath());
    EXPECT_TRUE(store.flush());
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(log.lines().size(), 1u);
    // Failing again after a success is news again: the folder is gone and a file stands in its place.
    const std::string moved = folder_.path() + ".moved";
    std::filesystem::rename(folder_.path(), moved);
    iotest::writeFile(folder_.path(), "not a folder");
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    ASSERT_EQ(log.lines().size(), 2u);
    EXPECT_EQ(log.lines()[1].rfind("store: cannot write " + storePath() + " (", 0), 0u) << log.lines()[1];
    std::filesystem::remove(folder_.path());
    std::filesystem::rename(moved, folder_.path());
}

TEST_F(UserDefaultTest, TheStoreWritesNothingItWouldRefuseToReadBack) {
    UserDefault& store = reopen();
    store.setIntegerForKey("UserScore", 7);
    ASSERT_TRUE(store.flush());
    const std::string before = iotest::readFile(storePath());
    // 1100 keys of at least 1001 bytes make 1,101,100 bytes, over the 1,048,576 of 1 MiB. The size
    // must be checked before the file is touched, which is why the old bytes are compared below.
    fillWithLongKeys(store, 1100);  // about 1.1 MB
    iotest::LogCapture log;
    EXPECT_FALSE(store.flush());
    EXPECT_FALSE(store.flush());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"store: cannot write " + storePath() +
                                                     " (the store would be larger than 1 MiB)"}));
    EXPECT_EQ(iotest::readFile(storePath()), before);
    // The long keys are dropped on closing as well: the store still holds a failed flush, but
    // trying it again meets the same limit.
    EXPECT_EQ(reopen().getIntegerForKey("UserScore"), 7);
}

TEST_F(UserDefaultTest, AStoreJustUnderTheLimitIsWrittenAndReadBack) {
    UserDefault& store = reopen();
    fillWithLongKeys(store, 400);  // about 400 kB
    ASSERT_TRUE(store.flush());
    iotest::LogCapture log;
    EXPECT_EQ(reopen().values().size(), 400u);
    EXPECT_TRUE(log.lines().empty());
}

// Two states in their slots: A (sequence 1) in the first, the newer B (sequence 2) in the second.
struct TwoSlots {
    // The members are initialised in the order they are declared, so the value maps must stay
    // above the slots encoded from them.
    Values a = {{"UserScore", 1234}, {"FirstRun", true}, {"tab\tkey", -7}};
    Values b = {{"UserScore", 1300}, {"FirstRun", true}, {"BestScore", 1300}};
    std::string slotA = engine::storeformat::encodeSlot(a, 1);
    std::string slotB = engine::storeformat::encodeSlot(b, 2);
    std::size_t capacity = engine::storeformat::kMinSlotCapacity;
    std::string file() const {
        std::string bytes = engine::storeformat::newFile(slotA, capacity);
        // Replaces as many bytes as it inserts, so the file keeps its length and the second slot
        // starts exactly at capacity.
        bytes.replace(capacity, slotB.size(), slotB);
        return bytes;
    }
};

Values decoded(const std::string& bytes) {
    Values out;
    // The reason is shown when decoding fails. The function returns a value, so the check is an
    // EXPECT and the caller's comparison fails as well.
    std::string reason;
    EXPECT_TRUE(UserDefault::decode(bytes, out, &reason)) << reason;
    return out;
}

TEST(UserDefaultFormat, TheNewestCompleteSlotWins) {
    const TwoSlots s;
    EXPECT_EQ(decoded(s.file()), s.b);
    // The same states the other way round: the sequence number decides, not the place.
    std::string swapped = engine::storeformat::newFile(s.slotB, s.capacity);
    // Now sequence 2 lies first and sequence 1 second, so a reader that simply took the last slot
    // would return the older state.
    swapped.replace(s.capacity, s.slotA.size(), s.slotA);
    EXPECT_EQ(decoded(swapped), s.b);
    EXPECT_EQ(decoded(engine::storeformat::newFile(s.slotA, s.capacity)), s.a) << "a new file's empty slot";
}

TEST(UserDefaultFormat, ASlotEncodedIntoAReusedBufferIsTheSameAsAFreshOne) {
    // A flush encodes into the buffer of the one before: nothing of a longer earlier slot may
    // stay behind, in its length, its checksum or its tail.
    const TwoSlots s;
    const Values shorter = {{"UserScore", 5}};
    std::string buffer;
    // The second state is the short one, so its slot must not keep the length or tail of the
    // first; the third makes the buffer grow again. The sequences 2, 3 and 4 differ so that a
    // header left over would show.
    for (const auto& [values, sequence] : {std::pair{s.b, 2}, std::pair{shorter, 3}, std::pair{s.a, 4}}) {
        engine::storeformat::encodeSlotInto(values, static_cast<std::uint64_t>(sequence), buffer);
        EXPECT_EQ(buffer, engine::storeformat::encodeSlot(values, static_cast<std::uint64_t>(sequence)));
        EXPECT_EQ(decoded(engine::storeformat::newFile(buffer, s.capacity)), values);
    }
}

TEST(UserDefaultFormat, AWriteTornAtAnyByteLeavesTheLastCompleteState) {
    // The next flush writes state C into the first slot, which holds the older state A. However
    // much of it reached the disk, from the start or (sectors out of order) from the end, the
    // reader finds B until all of C is there.
    const TwoSlots s;
    const Values c = {{"UserScore", 1450}, {"FirstRun", true}, {"BestScore", 1450}, {"GameType", 2}};
    const std::string slotC = engine::storeformat::encodeSlot(c, 3);
    const std::string before = s.file();
    // Bytes that A and C share (the magic, for one) complete C even where they were not written.
    const auto expected = [&](const std::string& bytes) {
        // Asks the bytes themselves whether the first slot equals C in full, since counting
        // written bytes would be wrong wherever old and new bytes agree.
        return bytes.compare(0, slotC.size(), slotC) == 0 ? c : s.b;
    };
    int torn = 0;
    // Includes both ends: at 0 nothing is written from the start and all of C from the end, and at
    // the full size it is the other way round.
    for (std::size_t cut = 0; cut <= slotC.size(); ++cut) {
        std::string fromStart = before;
        fromStart.replace(0, cut, slotC.substr(0, cut));
        EXPECT_EQ(decoded(fromStart), expected(fromStart)) << "first " << cut << " bytes written";
        std::string fromEnd = before;
        fromEnd.replace(cut, slotC.size() - cut, slotC.substr(cut));
        EXPECT_EQ(decoded(fromEnd), expected(fromEnd)) << "bytes from " << cut << " on written";
        torn += expected(fromStart) == s.b;
    }
    // For a slot of 100 bytes there are 101 cuts, and at least 99 must be torn. The full write
    // always completes C, and one more cut may do so when the last byte happens to match. This
    // guards against a test that passes because C was complete all along.
    EXPECT_GT(torn, static_cast<int>(slotC.size()) - 2) << "nearly every cut leaves a torn slot";
}

TEST(UserDefaultFormat, ABitFlippedInEitherSlotLeavesTheOtherSlotsState) {
    const TwoSlots s;
    const std::string good = s.file();
    struct Region {
        const char* what;
        std::size_t start, size;
        const Values& survivor;
    };
    // Each region covers the encoded slot only, not the filler up to the capacity. The flips reach
    // the header too, so a changed sequence number must not let a slot win.
    const Region regions[] = {
        {"the older slot", 0, s.slotA.size(), s.b},
        {"the newest slot", s.capacity, s.slotB.size(), s.a},
    };
    for (const Region& r : regions) {
        SCOPED_TRACE(r.what);
        for (std::size_t i = r.start; i < r.start + r.size; ++i) {
            for (int bit = 0; bit < 8; ++bit) {
                std::string bad = good;
                bad[i] = static_cast<char>(bad[i] ^ (1 << bit));
                // ASSERT stops at the first failure, as otherwise one fault could print thousands
                // of messages.
                ASSERT_EQ(decoded(bad), r.survivor) << "byte " << i << " bit " << bit;
            }
        }
    }
}

TEST(UserDefaultFormat, RejectsFilesWithNoCompleteState) {
    const TwoSlots s;
    std::string bothDamaged = s.file();
    // One flipped bit in each slot leaves no state to fall back to, yet the file is still
    // recognised as a slot file: the reason differs from that for garbage of the same size.
    bothDamaged[30] ^= 1;
    bothDamaged[s.capacity + 30] ^= 1;
    std::string binary(8192, '\0');
    for (std::size_t i = 0; i < binary.size(); ++i) binary[i] = static_cast<char>((i * 131 + 17) % 256);
    struct Case {
        const char* what;
        std::string bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", "", "empty"},
        {"both slots damaged", bothDamaged, "no complete slot"},
        {"binary garbage of a slot file's size", binary, "no store header"},
        {"a slot file cut inside its first slot's header", s.file().substr(0, 20),
         "no complete slot in 20 bytes, a size that is not two slots"},
        {"garbage of another size", binary.substr(0, 5000), "no store header"},
        {"larger than the limit", std::string((2u << 20) + 1, '\0'), "larger than 2 MiB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Filled beforehand to show that a rejected file leaves the caller's map as it was. The
        // last case is one byte over 2 MiB and all zeros, so the size has to be judged before the
        // missing header.
        Values out = {{"untouched", 1}};
        std::string reason;
        EXPECT_FALSE(UserDefault::decode(c.bytes, out, &reason));
        EXPECT_EQ(reason, c.reason);
        EXPECT_EQ(out, (Values{{"untouched", 1}}));
    }
}

TEST(UserDefaultFormat, SerializesToTheDocumentedLines) {
    // The keys are given in the order b, a, and the map sorts them, so the output has a first. The
    // tab inside a key becomes a backslash and a t, which keeps real tabs as field separators.
    const std::string text = UserDefault::serialize({{"b\tkey", true}, {"a", -5}});
    const std::string body = "blockpuzzle-store 1\na\tint\t-5\nb\\tkey\tbool\ttrue\n";
    char end[48];
    std::snprintf(end, sizeof end, "end 2 %08x\n", static_cast<unsigned>(referenceCrc32(body)));
    EXPECT_EQ(text, body + end);
}

TEST(UserDefaultFormat, ParsesWhatItSerializes) {
    Values out;
    ASSERT_TRUE(UserDefault::parse(UserDefault::serialize(sampleValues()), out));
    EXPECT_EQ(out, sampleValues());
    // The map still holds the sample values, so this also checks that parsing replaces its content
    // and does not add to it.
    ASSERT_TRUE(UserDefault::parse(UserDefault::serialize({}), out));
    EXPECT_TRUE(out.empty());
}

TEST(UserDefaultFormat, RejectsEveryTruncationOfAValidFile) {
    const std::string good = UserDefault::serialize(sampleValues());
    Values out;
    // The longest of these lacks only the final newline. It holds every entry and the full
    // checksum and must be rejected all the same.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(UserDefault::parse(good.substr(0, n), out)) << "length " << n;
}

TEST(UserDefaultFormat, RejectsEverySingleBitChange) {
    const std::string good = UserDefault::serialize({{"UserScore", 1234}, {"FirstRun", true}, {"k\\", 3}});
    Values out;
    for (std::size_t i = 0; i < good.size(); ++i) {
        for (int bit = 0; bit < 8; ++bit) {
            // The checksum covers the header and the entries, but the end line is outside it, so
            // flips there are caught only by strict parsing. Bit 5 turns a hex digit a into A, for
            // example, and that must not pass as the same checksum.
            std::string bad = good;
            bad[i] = static_cast<char>(bad[i] ^ (1 << bit));
            EXPECT_FALSE(UserDefault::parse(bad, out)) << "byte " << i << " bit " << bit;
        }
    }
}

TEST(UserDefaultFormat, RejectsWellSealedFilesWithBadContent) {
    struct Case {
        const char* what;
        std::string text;
        const char* reason;
    };
    // The sealed texts have a right checksum, so the reason must come from the check of the
    // content; 2147483648 is one more than an int holds. The rows with a hand-written end line
    // carry zeros as checksum, so their faults must be found before it is compared.
    const Case cases[] = {
        {"duplicate key", sealed("a\tint\t1\na\tint\t2\n", 2), "duplicate key"},
        {"count too high", sealed("a\tint\t1\n", 2), "entry count mismatch"},
        {"count too low", sealed("a\tint\t1\nb\tint\t1\n", 1), "entry count mismatch"},
        {"integer too large", sealed("a\tint\t2147483648\n", 1), "malformed integer"},
        {"integer with plus", sealed("a\tint\t+1\n", 1), "malformed integer"},
        {"integer with space", sealed("a\tint\t 1\n", 1), "malformed integer"},
        {"empty integer", sealed("a\tint\t\n", 1), "malformed integer"},
        {"boolean as digit", sealed("a\tbool\t1\n", 1), "malformed boolean"},
        {"unknown type", sealed("a\tfloat\t1.5\n", 1), "unknown value type"},
        {"missing field", sealed("a\tint\n", 1), "malformed entry"},
        {"extra field", sealed("a\tint\t1\t2\n", 1), "malformed entry"},
        {"blank line", sealed("\n", 1), "malformed entry"},
        {"unknown escape", sealed("a\\x\tint\t1\n", 1), "malformed key"},
        {"dangling escape", sealed("a\\\tint\t1\n", 1), "malformed key"},
        {"raw carriage return", sealed("a\rb\tint\t1\n", 1), "malformed key"},
        {"other header", "blockpuzzle-store 2\nend 0 00000000\n", "no store header"},
        {"text after the end line", sealed("", 0) + "a\tint\t1\n", "truncated (no end line)"},
        {"count with a leading zero", "blockpuzzle-store 1\nend 00 00000000\n", "malformed end line"},
        {"short checksum", "blockpuzzle-store 1\nend 0 1234\n", "malformed end line"},
        {"no final newline", "blockpuzzle-store 1\nend 0 00000000", "truncated (no final line)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Values out = {{"untouched", 1}};
        std::string reason;
        EXPECT_FALSE(UserDefault::parse(c.text, out, &reason));
        EXPECT_EQ(reason, c.reason);
        // Some rows fail only after a valid first entry, such as the duplicate key, so entries
        // must not reach the caller's map before the whole text is accepted.
        EXPECT_EQ(out, (Values{{"untouched", 1}}));
    }
}

TEST(UserDefaultFormat, AcceptsAHandWrittenSealedFile) {
    Values out;
    // A parser that compared its input with its own output would refuse this text, as a zero is
    // stored as an int without its sign. The backslash and n in the key become a real newline.
    ASSERT_TRUE(UserDefault::parse(sealed("x\\ny\tint\t-0\nz\tbool\tfalse\n", 2), out));
    EXPECT_EQ(out, (Values{{"x\ny", 0}, {"z", false}}));
}

}  // namespace
