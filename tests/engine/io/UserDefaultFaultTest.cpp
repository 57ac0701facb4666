// Faults of the system calls the store makes, through the real store: for each, the values that
// must survive it, the one log line, and what is on disk afterwards; then what else may stand
// where the store writes (links, FIFOs, folders), files cut short or extended, a damaged newest
// state, and a second process on the same folder.
#include <gtest/gtest.h>

#include <sys/file.h>
#include <sys/stat.h>

#include <fcntl.h>
#include <unistd.h>
#include <filesystem>

#include "IoTestSupport.h"
#include "StoreFaults.h"
#include "engine/io/FileUtils.h"
#include "engine/io/StoreFormat.h"
#include "engine/io/UserDefault.h"

using engine::FileUtils;
using engine::UserDefault;
using iotest::Call;
using iotest::Fault;
using Values = std::map<std::string, UserDefault::Value>;

namespace {

// An earlier run's state: every value differs from its default.
const Values kEarlier = {{"BestScore", 900}, {"isDayMode", 3}, {"UserScore", 120}, {"FirstRun", true}};

// Gives each test a writable folder of its own and a store opened from it. The helpers differ in
// what they look at: reopen() shows what a new launch would read, while onDisk() and
// folderEntries() look at the files without asking the open store.
class UserDefaultFaultTest : public ::testing::Test {
protected:
    // The path is saved before it is replaced, and the store is dropped once the path names the
    // temporary folder, so the next getInstance() opens there and not in the folder of an earlier
    // test.
    void SetUp() override {
        saved_ = FileUtils::getInstance().getWritablePath();
        FileUtils::getInstance().setWritablePath(folder_.path());
        UserDefault::reset();
    }
    void TearDown() override {
        // The store is closed while its folder still exists and is still the writable path,
        // because closing can itself write: a store whose last flush failed tries again in
        // reset(). The folder_ member is destroyed only after TearDown has run.
        UserDefault::reset();
        FileUtils::getInstance().setWritablePath(saved_);
    }
    std::string storePath() const { return folder_ / UserDefault::kFileName; }
    UserDefault& reopen() {
        UserDefault::reset();
        return UserDefault::getInstance();
    }
    // The earlier state on disk in the slot layout, written by the store itself.
    void writeEarlierState() {
        UserDefault& store = reopen();
        for (const auto& [key, value] : kEarlier) {
            if (const int* i = std::get_if<int>(&value))
                store.setIntegerForKey(key, *i);
            else
                store.setBoolForKey(key, std::get<bool>(value));
        }
        // A failing ASSERT leaves only this helper, not the test that called it. The reset() that
        // follows closes the store, so the next open reads the file afresh and this process no
        // longer holds the folder's lock.
        ASSERT_TRUE(store.flush());
        UserDefault::reset();
    }
    Values onDisk() const {
        Values values;
        std::string reason;
        // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
        // function that returns one. Decoding the raw bytes shows what a flush really wrote, even
        // while a store with newer values in memory is open.
        EXPECT_TRUE(UserDefault::decode(iotest::readFile(storePath()), values, &reason)) << reason;
        return values;
    }
    std::vector<std::string> folderEntries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder_.path()))
            names.push_back(entry.path().filename().string());
        // The directory iterator gives names in no fixed order, so they are sorted to compare
        // equal to an expected list. Temporary files and files set aside would show up here too.
        std::sort(names.begin(), names.end());
        return names;
    }

    iotest::TempFolder folder_;
    std::string saved_;
};

// Takes the map by value, so a change to kEarlier yields a new map and the constant stays as it
// is. An existing key is replaced, a new one is added.
Values with(Values values, const std::string& key, UserDefault::Value value) {
    values[key] = value;
    return values;
}

// ---- reading at launch -----------------------------------------------------------------------

struct ReadFault {
    const char* what;
    // Set up after the earlier state is written, so they strike only the launch under test. A
    // count of -1 stands for a fault that does not go away.
    std::vector<Fault> faults;
    // "": retried until it worked, the values are read; else the reason in the one line.
    const char* reason;
};

TEST_F(UserDefaultFaultTest, AReadErrorAtLaunchLosesNothing) {
    // The rows ending in an empty reason fail a few times with EINTR or EAGAIN and must be retried
    // silently. The last two rows repeat the same errors without end: they show that the retries
    // are bounded, since a loop that retried for as long as it was interrupted would hang the
    // launch.
    const ReadFault rows[] = {
        {"open interrupted once", {{Call::Open, EINTR, 1, UserDefault::kFileName}}, ""},
        {"open asked to try again", {{Call::Open, EAGAIN, 2, UserDefault::kFileName}}, ""},
        {"read interrupted three times", {{Call::Read, EINTR, 3}}, ""},
        {"read asked to try again", {{Call::Read, EAGAIN, 1}}, ""},
        {"fstat interrupted", {{Call::Fstat, EINTR, 1}}, ""},
        {"too many open files", {{Call::Open, EMFILE, 1, UserDefault::kFileName}}, "open: Too many open files"},
        {"no memory to open", {{Call::Open, ENOMEM, 1, UserDefault::kFileName}}, "open: Cannot allocate memory"},
        {"an I/O error on open", {{Call::Open, EIO, 1, UserDefault::kFileName}}, "open: Input/output error"},
        {"no permission", {{Call::Open, EACCES, 1, UserDefault::kFileName}}, "Permission denied"},
        {"an I/O error on read", {{Call::Read, EIO, 1}}, "read: Input/output error"},
        {"no memory to read", {{Call::Read, ENOMEM, 1}}, "read: Cannot allocate memory"},
        {"an I/O error on fstat", {{Call::Fstat, EIO, 1}}, "fstat: Input/output error"},
        {"fstat overflows", {{Call::Fstat, EOVERFLOW, 1}}, "fstat: Value too large for defined data type"},
        {"open interrupted for good",
         {{Call::Open, EINTR, -1, UserDefault::kFileName}},
         "open: Interrupted system call"},
        {"read asking to try again for good", {{Call::Read, EAGAIN, -1}}, "read: Resource temporarily unavailable"},
    };
    for (const ReadFault& row : rows) {
        SCOPED_TRACE(row.what);
        // Each row starts from an empty folder, so neither the value 5 a retried row wrote nor a
        // file set aside can leak into the next one.
        std::filesystem::remove_all(folder_.path());
        std::filesystem::create_directories(folder_.path());
        writeEarlierState();
        const std::string before = iotest::readFile(storePath());
        const bool retried = row.reason[0] == '\0';
        {
            // The faults begin after writeEarlierState() has finished and before reopen(), so its
            // own opens and writes are not the ones that use them up.
            iotest::StoreFaults faults(row.faults);
            iotest::LogCapture log;
            UserDefault& store = reopen();
            if (retried) {
                EXPECT_EQ(store.values(), kEarlier);
                EXPECT_EQ(log.lines(), std::vector<std::string>{});
            } else {
                EXPECT_TRUE(store.values().empty()) << "this run goes on with the defaults";
                EXPECT_EQ(
                    log.lines(),
                    (std::vector<std::string>{"store: " + storePath() + " cannot be read (" + row.reason +
                                              "); left in place for the next run; using defaults in memory, writing "
                                              "nothing there"}));
            }
            // With the faults gone the disk would accept a write, so a flush that still answers
            // false does so by the store's own decision. Writing here would replace 900, 3, 120
            // and true with a state holding just BestScore 5.
            faults.clear();
            store.setIntegerForKey("BestScore", 5);
            EXPECT_EQ(store.flush(), retried) << "nothing is written over a file that could not be read";
            UserDefault::reset();
        }
        EXPECT_EQ(folderEntries(), std::vector<std::string>{UserDefault::kFileName}) << "nothing set aside";
        if (!retried) {
            EXPECT_TRUE(iotest::readFile(storePath()) == before);
        }
        // The next launch, the fault gone, finds every value.
        EXPECT_EQ(reopen().values(), retried ? with(kEarlier, "BestScore", 5) : kEarlier);
    }
}

// ---- flushing ----------------------------------------------------------------------------------

struct FlushFault {
    const char* what;
    std::vector<Fault> faults;
    // Compared with the text in parentheses in the log line, and also decides through its first
    // character whether the row expects the flush to fail.
    const char* failure;  // the step and error of the one line; "" when the flush succeeds anyway
};

// A flush into the slot file already there (one pwrite and one fdatasync), and the whole-file
// write of a migration (a temporary file, write, fsync, rename; the fault lasts from the
// migration's own flush on): each fault leaves the state
// before it on disk, and the value the failed flush held reaches the file once the retry runs.
TEST_F(UserDefaultFaultTest, AFailedFlushKeepsTheStateBeforeItAndTheRetryWritesTheNewOne) {
    // Faults of a flush into an existing slot file. The rows that fail for good name Write beside
    // Pwrite, so that a retry which falls back to writing the whole file meets the same fault. The
    // interrupted and short writes must be carried on until the whole slot is written, without a
    // log line.
    const FlushFault inPlace[] = {
        {"a full disk", {{Call::Pwrite, ENOSPC, 1}}, "write: No space left on device"},
        {"an I/O error", {{Call::Pwrite, EIO, 1}}, "write: Input/output error"},
        {"a full disk for good",
         {{Call::Pwrite, ENOSPC, -1}, {Call::Write, ENOSPC, -1}},
         "write: No space left on device"},
        {"a failed sync", {{Call::Fdatasync, EIO, 1}}, "fdatasync: Input/output error"},
        {"interrupted writes", {{Call::Pwrite, EINTR, 3}}, ""},
        {"short writes", {{Call::Pwrite, 0, 5, "", 7}}, ""},
        {"an interrupted sync", {{Call::Fdatasync, EINTR, 1}}, ""},
        {"writes interrupted for good",
         {{Call::Pwrite, EINTR, -1}, {Call::Write, EINTR, -1}},
         "write: Interrupted system call"},
    };
    // The failing rows last for good because a migration flushes during reopen() already: a fault
    // that struck once would be used up there, and the explicit flush after it would succeed
    // instead of failing.
    const FlushFault wholeFile[] = {
        {"the temporary file cannot be made", {{Call::Open, EACCES, -1, ".tmp"}}, "open: Permission denied"},
        {"a full disk", {{Call::Write, ENOSPC, -1}}, "write: No space left on device"},
        {"a failed sync", {{Call::Fsync, EIO, -1}}, "fsync: Input/output error"},
        {"the rename fails", {{Call::Rename, EIO, -1, UserDefault::kFileName}}, "rename: Input/output error"},
        {"short writes", {{Call::Write, 0, 5, "", 100}}, ""},
    };
    for (const bool migration : {false, true}) {
        // The two tables have different lengths and so different array types, which the
        // conditional operator cannot combine. Copying each into a vector gives both branches one
        // type, and the range-for keeps the chosen vector alive for the whole loop.
        for (const FlushFault& row : migration ? std::vector<FlushFault>(std::begin(wholeFile), std::end(wholeFile))
                                               : std::vector<FlushFault>(std::begin(inPlace), std::end(inPlace))) {
            SCOPED_TRACE(std::string(migration ? "migration: " : "in place: ") + row.what);
            std::filesystem::remove_all(folder_.path());
            std::filesystem::create_directories(folder_.path());
            if (migration)
                iotest::writeFile(storePath(), UserDefault::serialize(kEarlier));
            else
                writeEarlierState();
            const std::string before = iotest::readFile(storePath());
            const bool fails = row.failure[0] != '\0';
            iotest::StoreFaults faults(row.faults);
            // Capturing starts before reopen(), so a line logged by the migration's own flush is
            // counted. In a failing migration both that flush and the explicit one fail, and still
            // just one line may appear.
            iotest::LogCapture log;
            UserDefault& store = reopen();  // a migration flushes at once
            store.setIntegerForKey("BestScore", 950);
            EXPECT_EQ(store.flush(), !fails);
            EXPECT_EQ(store.values(), with(kEarlier, "BestScore", 950)) << "the game sees what it wrote";
            if (fails) {
                EXPECT_EQ(log.lines(),
                          std::vector<std::string>{"store: cannot write " + storePath() + " (" + row.failure + ")"});
                // After a failed sync the bytes written are there, only their durability is in doubt.
                const bool syncFailed = row.faults[0].call == Call::Fdatasync;
                // A failed fdatasync comes after pwrite has put the new slot into the file, so the
                // bytes may already differ from before. In the other failing rows the file must be
                // byte for byte the old one.
                EXPECT_TRUE(iotest::readFile(storePath()) == before || syncFailed)
                    << "the state before the flush is on disk";
                EXPECT_TRUE(store.hasFailedFlush());
            }
            faults.clear();
            // Runs for the rows that succeeded as well, so a retry with nothing pending must also
            // answer true and stay silent.
            EXPECT_TRUE(store.retryFailedFlush());
            EXPECT_FALSE(store.hasFailedFlush());
            EXPECT_EQ(log.lines().size(), fails ? 1u : 0u) << "a retry that works says nothing";
            EXPECT_EQ(onDisk(), with(kEarlier, "BestScore", 950));
            EXPECT_EQ(folderEntries(), std::vector<std::string>{UserDefault::kFileName});
            EXPECT_EQ(reopen().values(), with(kEarlier, "BestScore", 950));
        }
    }
}

TEST_F(UserDefaultFaultTest, AStoreClosedAfterAFailedFlushWritesWhatItHeld) {
    writeEarlierState();
    {
        // The fault strikes once and the flush uses it up. The attempt made while closing
        // therefore succeeds and puts isDayMode 1 on disk in place of 3, although no later flush()
        // was called.
        iotest::StoreFaults faults({{Call::Pwrite, ENOSPC, 1}});
        UserDefault& store = reopen();
        store.setIntegerForKey("isDayMode", 1);
        EXPECT_FALSE(store.flush());
        UserDefault::reset();  // the end of the run: the fault is over, and the store tries again
    }
    EXPECT_EQ(reopen().values(), with(kEarlier, "isDayMode", 1));
}

// ---- what stands where the store writes --------------------------------------------------------

TEST_F(UserDefaultFaultTest, ALinkAtTheTemporaryFileIsRemovedAndWhatItNamesLeftAlone) {
    const std::string outside = folder_ / "outside/victim.txt";
    iotest::writeFile(outside, "not the store's");
    std::filesystem::create_symlink(outside, storePath() + ".tmp");
    // The text format makes the next open rewrite the whole file through the temporary name. Had
    // the store opened that name through the link, it would have written over the victim file.
    iotest::writeFile(storePath(), UserDefault::serialize(kEarlier));  // migrated: a whole-file write
    iotest::LogCapture log;
    EXPECT_EQ(reopen().values(), kEarlier);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(iotest::readFile(outside), "not the store's");
    EXPECT_EQ(onDisk(), kEarlier);
    EXPECT_FALSE(iotest::exists(storePath() + ".tmp"));
}

TEST_F(UserDefaultFaultTest, AnythingButAFileAtTheTemporaryFileIsMovedAsideAndTheWriteGoesOn) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, so they convert to plain function pointers. They return
        // void, which lets the FIFO case use ASSERT_EQ.
        void (*make)(const std::string& path);
        const char* kind;
    };
    const Case cases[] = {
        {"a folder", [](const std::string& path) { iotest::writeFile(path + "/inside", "kept"); }, "a directory"},
        {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }, "a FIFO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(folder_.path());
        std::filesystem::create_directories(folder_.path());
        const std::string temp = storePath() + ".tmp";
        c.make(temp);
        iotest::LogCapture log;
        UserDefault& store = reopen();
        store.setIntegerForKey("BestScore", 77);
        EXPECT_TRUE(store.flush());
        // The second flush shows that the obstacle is dealt with once: it finds nothing in the
        // way, so the log still holds a single line and nothing was moved to a second aside name.
        EXPECT_TRUE(store.flush());
        EXPECT_EQ(log.lines(),
                  (std::vector<std::string>{"store: " + temp + " is " + c.kind +
                                            " in the way of the store's writes; kept as " + temp + ".aside-1"}));
        EXPECT_EQ(reopen().getIntegerForKey("BestScore"), 77);
        EXPECT_TRUE(iotest::exists(temp + ".aside-1"));
    }
}

// ---- files cut short or extended, damaged states -------------------------------------------------

TEST_F(UserDefaultFaultTest, AFileCutShortOrExtendedKeepsEverySlotLyingWhollyInsideAndIsWrittenAnew) {
    // Two flushes: the newest state (sequence 2) in the second slot, the one before in the first.
    UserDefault& store = reopen();
    store.setIntegerForKey("BestScore", 500);
    ASSERT_TRUE(store.flush());
    store.setIntegerForKey("BestScore", 900);
    ASSERT_TRUE(store.flush());
    UserDefault::reset();
    const std::string good = iotest::readFile(storePath());
    // The sizes in the cases below rest on this: two slots of 4096 bytes, the first starting at 0
    // and the second at 4096.
    ASSERT_EQ(good.size(), 8192u);
    struct Case {
        const char* what;
        std::string bytes;
        int best;  // what the store reads
        std::uint64_t sequence;
    };
    // At 6000 bytes the second slot keeps 1904 bytes, enough for its small state, so 900 is read.
    // At 4100 it keeps 4 bytes, so the first slot's 500 is used. In the file of 16384 bytes the
    // newest state still starts at 4096, so a reader that took half the file size as the slot size
    // would look for it at 8192 and miss it.
    const Case cases[] = {
        {"cut to 6000 bytes", good.substr(0, 6000), 900, 2},
        {"cut inside the second slot", good.substr(0, 4100), 500, 1},
        {"cut to the first slot's state", good.substr(0, 200), 500, 1},
        {"bytes appended", good + std::string(100, 'x'), 900, 2},
        {"grown to twice its size", good + std::string(8192, '\0'), 900, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        iotest::writeFile(storePath(), c.bytes);
        iotest::LogCapture log;
        UserDefault& cut = reopen();
        EXPECT_EQ(cut.getIntegerForKey("BestScore"), c.best);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{
                                   "store: " + storePath() + " is " + std::to_string(c.bytes.size()) +
                                   " bytes, not two whole slots (cut short or extended); read the state of sequence " +
                                   std::to_string(c.sequence) + "; the next flush writes the file anew"}));
        cut.setIntegerForKey("UserScore", 3);
        EXPECT_TRUE(cut.flush());
        // The flush must restore the full size instead of writing one slot into the odd-sized
        // file. Reopening without a log line then shows that the file counts as whole again.
        EXPECT_EQ(std::filesystem::file_size(storePath()), 8192u);
        EXPECT_EQ(onDisk(), (Values{{"BestScore", c.best}, {"UserScore", 3}}));
        log.clear();
        EXPECT_EQ(reopen().getIntegerForKey("BestScore"), c.best);
        EXPECT_EQ(log.lines(), std::vector<std::string>{});
    }
    // Nothing whole left: a reason that says what is wrong.
    iotest::writeFile(storePath(), good.substr(0, 20));
    iotest::LogCapture log;
    // Twenty bytes end inside the first slot's header, so there is no state to fall back to and
    // the file is set aside as corrupt rather than rewritten.
    EXPECT_TRUE(reopen().values().empty());
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"store: " + storePath() +
                                                     " is corrupt (no complete slot in 20 bytes, a size that is not "
                                                     "two slots); kept as " +
                                                     storePath() + ".corrupt-1; using defaults"}));
}

TEST_F(UserDefaultFaultTest, ADamagedNewestStateFallsBackToTheOneBeforeWithOneLine) {
    UserDefault& store = reopen();
    store.setIntegerForKey("BestScore", 500);
    ASSERT_TRUE(store.flush());
    store.setIntegerForKey("BestScore", 900);
    ASSERT_TRUE(store.flush());  // sequence 2, in the second slot
    UserDefault::reset();
    std::string bytes = iotest::readFile(storePath());
    // The second slot starts at 4096, and the fourth byte after its header has one bit flipped.
    // The header stays intact, which is why the log line can still name the sequence 2 that the
    // slot claims.
    bytes[4096 + engine::storeformat::kSlotHeaderSize + 3] ^= 0x20;  // a byte of its payload
    iotest::writeFile(storePath(), bytes);
    iotest::LogCapture log;
    UserDefault& again = reopen();
    EXPECT_EQ(again.getIntegerForKey("BestScore"), 500);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"store: " + storePath() +
                                                     " holds a damaged state claiming sequence 2 (checksum "
                                                     "mismatch); using sequence 1, the newest whole one"}));
    // The next flush goes into the damaged slot, and the state it writes is the newest.
    again.setIntegerForKey("BestScore", 600);
    // Writing into the damaged slot keeps the only whole state, sequence 1, untouched until the
    // new one is complete.
    ASSERT_TRUE(again.flush());
    log.clear();
    EXPECT_EQ(reopen().getIntegerForKey("BestScore"), 600);
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
}

// ---- one size limit ------------------------------------------------------------------------------

TEST_F(UserDefaultFaultTest, ATextStoreUpToTheReadLimitIsMigratedAndKeepsBeingWritten) {
    // About 700 kB of keys in the earlier text format: more than the largest slot of old.
    Values large = kEarlier;
    // The number in front makes each key unique. 700 keys of at least 1001 bytes come to more than
    // 700,700 bytes, above the 524,288 of 512 KiB, and the two assertions below keep the text
    // between that and the read limit.
    for (int i = 0; i < 700; ++i) large[std::to_string(i) + std::string(1000, 'k')] = i;
    const std::string text = UserDefault::serialize(large);
    ASSERT_GT(text.size(), 512u * 1024);
    ASSERT_LT(text.size(), engine::storeformat::kMaxStateSize);
    iotest::writeFile(storePath(), text);
    iotest::LogCapture log;
    UserDefault& store = reopen();
    EXPECT_EQ(store.values(), large);
    store.setIntegerForKey("BestScore", 901);
    EXPECT_TRUE(store.flush());
    EXPECT_EQ(log.lines(), std::vector<std::string>{});
    EXPECT_EQ(reopen().values(), with(large, "BestScore", 901));
}

// ---- two processes on one folder -----------------------------------------------------------------

TEST_F(UserDefaultFaultTest, AStoreAnotherProcessHoldsIsReadAndNeverWritten) {
    writeEarlierState();
    const std::string before = iotest::readFile(storePath());
    // The other process's lock: a descriptor of its own on the folder, locked.
    const int other = ::open(folder_.path().c_str(), O_RDONLY | O_DIRECTORY);
    // A flock lock belongs to the open file description, not to the process. A second open of the
    // folder therefore conflicts with the store's own lock even inside this process, and no child
    // is needed. LOCK_NB makes the test fail instead of hang if the lock is taken.
    ASSERT_GE(other, 0);
    ASSERT_EQ(::flock(other, LOCK_EX | LOCK_NB), 0);
    {
        iotest::LogCapture log;
        UserDefault& store = reopen();
        EXPECT_EQ(store.values(), kEarlier);
        EXPECT_EQ(log.lines(), (std::vector<std::string>{"store: " + storePath() +
                                                         " is in use by another process; using its values in "
                                                         "memory, writing nothing there"}));
        store.setIntegerForKey("BestScore", 500);
        EXPECT_FALSE(store.flush());
        EXPECT_FALSE(store.retryFailedFlush() && store.hasFailedFlush());
        // Closing must not write or log either, although a value was set and a flush refused: the
        // line from the open stays the only one and the file keeps its bytes.
        UserDefault::reset();
        EXPECT_EQ(log.lines().size(), 1u);
    }
    EXPECT_EQ(iotest::readFile(storePath()), before);
    ::close(other);
    // Closing the other descriptor released the lock, so a store opened from now on may write
    // again. The store opened earlier was refused for its whole life.
    UserDefault& alone = reopen();
    alone.setIntegerForKey("BestScore", 910);
    EXPECT_TRUE(alone.flush());
    EXPECT_EQ(reopen().getIntegerForKey("BestScore"), 910);
}

}  // namespace
