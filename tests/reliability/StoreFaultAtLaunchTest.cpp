// Whatever stands at the store's path at launch, the real application starts: one log line, the
// original left untouched (at its place or kept aside), nothing lost that could be read, and the
// next game is stored or, where nothing may be written, played in memory.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>

#include <unistd.h>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "common/GameCommon.h"
#include "engine/io/UserDefault.h"
#include "tests/reliability/PlayDriver.h"
#include "tests/reliability/ResourceTree.h"
#include "tests/support/AppFixture.h"
#include "tests/support/AsNobody.h"

namespace {

using Lines = std::vector<std::string>;
using Values = std::map<std::string, engine::UserDefault::Value>;

// An earlier run's state: every value differs from its default, so a default is plain to see.
const Values kEarlierRun = {
    {"GameType", 0},    {"isDayMode", 3},          {"BestScore", 5000},      {"BestScoreDifficult", 410},
    {"FirstRun", true}, {"stopPlayBgMusic", true}, {"stopPlayEffect", true}, {"lastLanguageEnv", 0},
};

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// What a node is and holds, to tell that it was left untouched.
std::string snapshot(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    const std::string mode = " mode " + std::to_string(st.st_mode & 07777);
    if (S_ISREG(st.st_mode)) {
        ::chmod(path.c_str(), st.st_mode | 0400);  // the test runs as root or as the file's owner
        const std::string bytes = readBytes(path);
        ::chmod(path.c_str(), st.st_mode & 07777);
        return "file" + mode + " " + bytes;
    }
    if (S_ISDIR(st.st_mode)) return "folder" + mode + " holding " + readBytes(path + "/inside");
    if (S_ISFIFO(st.st_mode)) return "fifo" + mode;
    if (S_ISSOCK(st.st_mode)) return "socket";
    return "other";
}

std::string earlierText() { return engine::UserDefault::serialize(kEarlierRun); }

struct Fault {
    const char* name;
    // Makes the fault at the store's path in the folder; may change the folder's mode.
    void (*make)(const std::string& folder, const std::string& file);
    // The start of the one store line, "@" standing for the store's path.
    const char* line;
    // Where the original is afterwards, relative to the store's path ("" at its place).
    const char* keptAs;
    // Whether the earlier run's values are read (else the game starts on the defaults).
    bool earlierValuesRead;
    // Whether the file stays where it is, unwritten, for a later run to read.
    bool leftInPlace = false;
};

void PrintTo(const Fault& fault, std::ostream* out) { *out << fault.name; }

void unreadable(const std::string&, const std::string& file) {
    writeBytes(file, earlierText());
    ::chmod(file.c_str(), 0);
}
void folderAtThePath(const std::string&, const std::string& file) {
    std::filesystem::create_directories(file);
    writeBytes(file + "/inside", "a folder's own file");
}
void fifoAtThePath(const std::string&, const std::string& file) { ::mkfifo(file.c_str(), 0644); }
void socketAtThePath(const std::string&, const std::string& file) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, file.c_str(), std::min(file.size() + 1, sizeof address.sun_path));
    ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::close(fd);
}
void tooLarge(const std::string&, const std::string& file) {
    std::string bytes = earlierText();
    while (bytes.size() <= (1u << 20)) bytes += "padding\tint\t0\n";
    writeBytes(file, bytes);
}
void readOnlyFolder(const std::string& folder, const std::string& file) {
    writeBytes(file, earlierText());
    ::chmod(file.c_str(), 0444);
    ::chmod(folder.c_str(), 0555);
}

const Fault kFaults[] = {
    {"Unreadable", unreadable,
     "store: @ cannot be read (Permission denied); left in place for the next run; using defaults in memory, writing "
     "nothing there",
     "", false, true},
    {"Folder", folderAtThePath, "store: @ cannot be read (a directory); kept as ", ".unreadable-1", false},
    {"Fifo", fifoAtThePath, "store: @ cannot be read (a FIFO); kept as ", ".unreadable-1", false},
    {"Socket", socketAtThePath, "store: @ cannot be read (a socket); kept as ", ".unreadable-1", false},
    {"TooLarge", tooLarge, "store: @ is corrupt (larger than 1 MiB); kept as ", ".corrupt-1", false},
    {"ReadOnlyFolder", readOnlyFolder, "store: cannot write @ (", "", true},
};

// Lets every user read and enter what lies under the path (a checkout may sit where only its
// owner can look).
void readableByAll(const std::filesystem::path& root) {
    namespace fs = std::filesystem;
    std::error_code ignored;
    fs::permissions(root, fs::perms::others_read | fs::perms::others_exec, fs::perm_options::add, ignored);
    for (const auto& entry : fs::recursive_directory_iterator(root, ignored)) {
        const fs::perms more =
            entry.is_directory() ? fs::perms::others_read | fs::perms::others_exec : fs::perms::others_read;
        fs::permissions(entry.path(), more, fs::perm_options::add, ignored);
    }
}

class StoreFaultAtLaunch : public bptest::GameAppTest, public ::testing::WithParamInterface<Fault> {
protected:
    // The game runs as nobody on a copy of the resources it can read wherever the build is.
    void SetUp() override { readableByAll(std::filesystem::path(resources_.root()).parent_path()); }
    void TearDown() override {
        ::chmod(folder_.path().c_str(), 0755);
        bptest::GameAppTest::TearDown();
    }
    void bootOnFolder() {
        bptest::BootOptions options;
        options.writablePath = folder_.path();
        options.resourceRoot = resources_.root();
        boot(options);
    }
    Lines storeLines() {
        Lines out;
        for (const std::string& line : takeLog()) {
            if (line.rfind("store: ", 0) == 0) out.push_back(line);
        }
        return out;
    }
    // Launches, reads what the game shows of the store, plays one game: one line per fact.
    std::string launchAndPlay() {
        bootOnFolder();
        std::string report;
        GameCommon* common = GameCommon::getInstance();
        report += "best " + std::to_string(common->bestScore(0)) + "\n";
        report += "theme " + std::to_string(common->gameBgMode()) + "\n";
        bptest::PlayDriver driver(host(), 5);
        bptest::PlayDriver::GameResult result;
        if (!driver.startFromMenu(0) || !driver.playToEnd(result)) return report + "no game: " + driver.lastError();
        report += "score " + std::to_string(result.score) + "\n";
        for (const std::string& line : storeLines()) report += line + "\n";
        shutDown();
        return report;
    }
    bptest::ResourceTree resources_;
    bptest::TempFolder folder_;
};

TEST_P(StoreFaultAtLaunch, StartsWithOneLineLeavesTheOriginalAsItWasAndLosesNothingReadable) {
    const Fault& fault = GetParam();
    const std::string file = folder_ / engine::UserDefault::kFileName;
    // The folder is the child's, as a phone's app folder is the app's; the file in it may not be.
    ASSERT_TRUE(bptest::giveToChildUser(folder_.path()));
    fault.make(folder_.path(), file);
    const std::string original = snapshot(file);

    const std::string report = bptest::runAsNobody([this] { return launchAndPlay(); });
    std::istringstream lines(report);
    std::string best, theme, score, line, extra;
    std::getline(lines, best);
    std::getline(lines, theme);
    std::getline(lines, score);
    std::getline(lines, line);
    ASSERT_FALSE(std::getline(lines, extra)) << "one store line, not more:\n" << report;
    ASSERT_EQ(score.rfind("score ", 0), 0u) << report;
    const int played = std::stoi(score.substr(6));
    EXPECT_GT(played, 0);
    std::string expected = fault.line;
    expected.replace(expected.find('@'), 1, file);
    EXPECT_EQ(line.rfind(expected, 0), 0u) << line;

    if (fault.earlierValuesRead) {
        EXPECT_EQ(best, "best 5000");
        EXPECT_EQ(theme, "theme 3");
    } else {
        EXPECT_EQ(best, "best 0");
        EXPECT_EQ(theme, "theme 0");
        if (!fault.leftInPlace) {
            EXPECT_NE(line.find(file + fault.keptAs + "; using defaults"), std::string::npos) << line;
        }
    }
    EXPECT_EQ(snapshot(file + fault.keptAs), original);

    // A relaunch finds the game just played, where anything could be written.
    ::chmod(folder_.path().c_str(), 0755);
    bootOnFolder();
    EXPECT_EQ(storeLines(), Lines{});
    EXPECT_EQ(GameCommon::getInstance()->bestScore(0), fault.earlierValuesRead || fault.leftInPlace ? 5000 : played);
}

INSTANTIATE_TEST_SUITE_P(EachFault, StoreFaultAtLaunch, ::testing::ValuesIn(kFaults),
                         [](const ::testing::TestParamInfo<Fault>& info) { return std::string(info.param.name); });

}  // namespace
