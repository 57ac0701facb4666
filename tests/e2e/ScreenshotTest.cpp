// The `shot` command writes a PNG of the screen at the view's frame size, drawing or not.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/AppFixture.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/ScriptRunner.h"

namespace {

// The sizes are filled in even when png is false, so they mean something only once png has been
// checked.
struct PngHeader {
    bool png = false;
    unsigned width = 0, height = 0;
};

// Reads just the first 24 bytes: 8 of signature, 4 of chunk length, 4 of chunk type, then width at
// offset 16 and height at offset 20.
PngHeader readPngHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Zeroed so that a missing or short file gives zeros for the bytes not read, not indeterminate
    // values.
    unsigned char bytes[24] = {};
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    PngHeader h;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // The count is checked as well as the signature, so a file cut off inside the header does not
    // pass as a PNG. The chunk type is not compared.
    h.png = in.gcount() == static_cast<std::streamsize>(sizeof bytes) && std::equal(kSignature, kSignature + 8, bytes);
    // The IHDR chunk follows the signature: length, "IHDR", width, height (big endian).
    h.width = (bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19];
    // A height of 800 is stored as 0, 0, 3, 32, which gives 3 * 256 + 32 = 800.
    h.height = (bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23];
    return h;
}

// The parameter becomes options.drawing. The plain TESTs below share the suite name but not this
// fixture, so they run once and have no GetParam().
class Screenshot : public ::testing::TestWithParam<bool> {};

TEST_P(Screenshot, IsAPngOfTheFrameSize) {
    bptest::TempFolder folder;
    runner::GameSession::Options options;
    options.java = false;
    options.drawing = GetParam();
    runner::GameSession session(options);
    // The space in the name makes the test fail if the command takes only the first word of the
    // path.
    const std::string file = folder / "menu shot.png";
    std::ostringstream out, err;
    std::istringstream script("frame 600 800\nlaunch\nwait 0.2\nshot " + file + "\n");
    ASSERT_EQ(runner::ScriptRunner(session, out, err).run(script), runner::ScriptRunner::kOk) << err.str();
    const PngHeader h = readPngHeader(file);
    EXPECT_TRUE(h.png);
    EXPECT_EQ(h.width, 600u);
    EXPECT_EQ(h.height, 800u);
}

// Bool() yields false and true, so the TEST_P above runs once without drawing and once with it.
INSTANTIATE_TEST_SUITE_P(DrawingOnAndOff, Screenshot, ::testing::Bool());

TEST(Screenshot, ThatCannotBeWrittenStopsWithStatusOne) {
    runner::GameSession::Options options;
    options.java = false;
    runner::GameSession session(options);
    std::ostringstream out, err;
    std::istringstream script("launch\nshot /no/such/folder/x.png\nstate\n");
    EXPECT_EQ(runner::ScriptRunner(session, out, err).run(script), runner::ScriptRunner::kFailed);
    EXPECT_EQ(err.str(), "line 2: the screenshot /no/such/folder/x.png could not be written\n");
    EXPECT_TRUE(out.str().empty());
}

// What stands at a path: its kind and, for a file, its bytes.
std::string describe(const std::string& path) {
    struct stat st {};
    // lstat does not follow links, so a link is described as itself, even when its target is gone.
    // Any failure of the call counts as "nothing".
    if (::lstat(path.c_str(), &st) != 0) return "nothing";
    if (S_ISLNK(st.st_mode)) return "link to " + std::filesystem::read_symlink(path).string();
    // Must return before the open below, since opening a FIFO for reading blocks until a writer
    // comes.
    if (S_ISFIFO(st.st_mode)) return "fifo";
    if (S_ISDIR(st.st_mode)) return "folder";
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    // A picture is told by its size; a short text by its bytes.
    const std::string text = bytes.str();
    // Texts of up to 63 bytes are quoted whole, so "old" gives "file old"; from 64 bytes on, two
    // files of equal size are described alike.
    return text.size() < 64 ? "file " + text : "file of " + std::to_string(text.size()) + " bytes";
}

TEST(Screenshot, ReplacesOnlyARegularFileOrNothingAndOtherwiseStopsWithStatusOne) {
    struct Case {
        const char* what;
        // A plain function pointer takes only lambdas without captures, so the paths are passed as
        // arguments.
        void (*make)(const std::string& file, const std::string& folder);
        const char* kind;  // in the report; empty: the shot is written
    };
    const Case cases[] = {
        {"nothing", [](const std::string&, const std::string&) {}, ""},
        {"a regular file", [](const std::string& file, const std::string&) { std::ofstream(file) << "old"; }, ""},
        {"a symbolic link to a file",
         [](const std::string& file, const std::string& folder) {
             std::ofstream(folder + "/target") << "the link's target";
             std::filesystem::create_symlink(folder + "/target", file);
         },
         "a symbolic link"},
        {"a FIFO", [](const std::string& file, const std::string&) { ::mkfifo(file.c_str(), 0644); }, "a special file"},
        {"a folder", [](const std::string& file, const std::string&) { std::filesystem::create_directory(file); },
         "a directory"},
    };
    runner::GameSession::Options options;
    options.java = false;
    runner::GameSession session(options);
    std::ostringstream ignored;
    std::istringstream launch("frame 60 80\nlaunch\n");
    ASSERT_EQ(runner::ScriptRunner(session, ignored, ignored).run(launch), runner::ScriptRunner::kOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that nothing left by one case is met by the next.
        bptest::TempFolder folder;
        const std::string file = folder / "shot.png";
        c.make(file, folder.path());
        const std::string before = describe(file);
        std::ostringstream out, err;
        std::istringstream script("shot " + file + "\n");
        const int status = runner::ScriptRunner(session, out, err).run(script);
        // For the regular file this also proves the replacement, since "old" has no PNG signature.
        if (*c.kind == '\0') {
            EXPECT_EQ(status, runner::ScriptRunner::kOk) << err.str();
            EXPECT_TRUE(readPngHeader(file).png);
            continue;
        }
        EXPECT_EQ(status, runner::ScriptRunner::kFailed);
        EXPECT_EQ(err.str(), "line 1: the screenshot " + file + " is " + c.kind +
                                 "; shot replaces only a regular file or nothing\n");
        EXPECT_EQ(describe(file), before);
        // Only the link case makes a target; its text must survive, which shows that the shot did
        // not write through the link.
        if (std::filesystem::exists(folder / "target")) {
            EXPECT_EQ(describe(folder / "target"), "file the link's target");
        }
        // Catches a leftover shot.png.part, the side file that the next test puts obstacles at.
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            EXPECT_TRUE(name == "shot.png" || name == "target") << "a side file is left: " << name;
        }
    }
}

// Here the final path is free and the obstacle stands at the side file. A FIFO without a reader
// would block a plain open for writing, so the refusal has to come before such an open.
TEST(Screenshot, RefusesALinkOrAFifoAtItsSideFileAndLeavesWhatItNamesAlone) {
    struct Case {
        const char* what;
        void (*make)(const std::string& part, const std::string& folder);
        const char* kind;
    };
    const Case cases[] = {
        {"a symbolic link",
         [](const std::string& part, const std::string& folder) {
             std::ofstream(folder + "/target") << "the link's target";
             std::filesystem::create_symlink(folder + "/target", part);
         },
         "a symbolic link"},
        {"a FIFO nobody reads", [](const std::string& part, const std::string&) { ::mkfifo(part.c_str(), 0644); },
         "a special file"},
    };
    runner::GameSession::Options options;
    options.java = false;
    runner::GameSession session(options);
    std::ostringstream ignored;
    std::istringstream launch("frame 60 80\nlaunch\n");
    ASSERT_EQ(runner::ScriptRunner(session, ignored, ignored).run(launch), runner::ScriptRunner::kOk);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bptest::TempFolder folder;
        const std::string file = folder / "shot.png";
        c.make(file + ".part", folder.path());
        std::ostringstream out, err;
        std::istringstream script("shot " + file + "\n");
        EXPECT_EQ(runner::ScriptRunner(session, out, err).run(script), runner::ScriptRunner::kFailed);
        EXPECT_EQ(err.str(), "line 1: the screenshot's side file " + file + ".part is " + c.kind +
                                 "; shot writes only through a regular file or nothing\n");
        // A refused side file must also leave the final path untouched, with no picture written
        // there directly instead.
        EXPECT_EQ(describe(file), "nothing");
        if (std::filesystem::exists(folder / "target")) {
            EXPECT_EQ(describe(folder / "target"), "file the link's target");
        }
    }
}

}  // namespace
