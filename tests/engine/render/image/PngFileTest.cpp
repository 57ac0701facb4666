// Writing a picture: through a side file that is made afresh, never through a link planted at
// it and never blocking on a FIFO there; the previous picture stays when the write is refused.
#include "engine/render/image/PngFile.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <vector>

#include "tests/engine/io/IoTestSupport.h"

namespace {

// Four bytes for each of 4 x 4 pixels, matching the width and height passed to writePngFile in
// both tests.
const std::vector<std::uint8_t> kPixels(4 * 4 * 4, 0x80);

// Compares the eight signature bytes only. With position 0, rfind can match nowhere but at the
// start, so an empty or shorter string gives false.
bool isPng(const std::string& bytes) { return bytes.rfind("\x89PNG\r\n\x1a\n", 0) == 0; }

TEST(PngFile, AStaleSideFileIsReplacedAndThePictureMovedIntoPlace) {
    iotest::TempFolder folder;
    const std::string path = folder / "screenshot.png";
    iotest::writeFile(path + ".part", "half a picture from a run that died");
    ASSERT_TRUE(engine::writePngFile(path, kPixels.data(), 4, 4, "test"));
    EXPECT_TRUE(isPng(iotest::readFile(path)));
    EXPECT_FALSE(iotest::exists(path + ".part"));
}

TEST(PngFile, RefusesALinkOrAFifoAtTheSideFile) {
    // The makers are plain function pointers, so the lambdas below can capture nothing; kind is
    // the ending expected in the log line.
    struct Case {
        const char* what;
        void (*make)(const std::string& part, const std::string& outside);
        const char* kind;
    };
    const Case cases[] = {
        {"a link to a file elsewhere",
         [](const std::string& part, const std::string& outside) { std::filesystem::create_symlink(outside, part); },
         "a symbolic link"},
        {"a link to nowhere yet",
         [](const std::string& part, const std::string& outside) {
             // The target does not exist, so a write that followed the link would create it; the
             // check for the .new file below catches that.
             std::filesystem::create_symlink(outside + ".new", part);
         },
         "a symbolic link"},
        {"a FIFO nobody reads", [](const std::string& part, const std::string&) { ::mkfifo(part.c_str(), 0644); },
         "a FIFO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, since whatever was planted at the side file's path would get
        // in the way of the next one.
        iotest::TempFolder folder;
        const std::string path = folder / "screenshot.png";
        const std::string outside = folder / "elsewhere/victim";
        iotest::writeFile(outside, "not a picture");
        iotest::writeFile(path, "the previous picture");
        c.make(path + ".part", outside);
        // Capturing starts after the setup, and the whole list is compared, so the refusal must
        // log exactly this one line.
        iotest::LogCapture log;
        EXPECT_FALSE(engine::writePngFile(path, kPixels.data(), 4, 4, "test"));
        EXPECT_EQ(log.lines(),
                  std::vector<std::string>{"test: cannot write " + path + ": " + path + ".part is " + c.kind});
        EXPECT_EQ(iotest::readFile(outside), "not a picture");
        EXPECT_FALSE(iotest::exists(outside + ".new"));
        EXPECT_EQ(iotest::readFile(path), "the previous picture");
    }
}

}  // namespace
