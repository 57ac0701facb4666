// The `shot` command writes a PNG of the screen at the view's frame size, drawing or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "tests/support/AppFixture.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/ScriptRunner.h"

namespace {

struct PngHeader {
    bool png = false;
    unsigned width = 0, height = 0;
};

PngHeader readPngHeader(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    unsigned char bytes[24] = {};
    in.read(reinterpret_cast<char*>(bytes), sizeof bytes);
    PngHeader h;
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    h.png = in.gcount() == static_cast<std::streamsize>(sizeof bytes) && std::equal(kSignature, kSignature + 8, bytes);
    // The IHDR chunk follows the signature: length, "IHDR", width, height (big endian).
    h.width = (bytes[16] << 24) | (bytes[17] << 16) | (bytes[18] << 8) | bytes[19];
    h.height = (bytes[20] << 24) | (bytes[21] << 16) | (bytes[22] << 8) | bytes[23];
    return h;
}

class Screenshot : public ::testing::TestWithParam<bool> {};

TEST_P(Screenshot, IsAPngOfTheFrameSize) {
    bptest::TempFolder folder;
    runner::GameSession::Options options;
    options.java = false;
    options.drawing = GetParam();
    runner::GameSession session(options);
    const std::string file = folder.path() + "menu shot.png";
    std::ostringstream out, err;
    std::istringstream script("frame 600 800\nlaunch\nwait 0.2\nshot " + file + "\n");
    ASSERT_EQ(runner::ScriptRunner(session, out, err).run(script), runner::ScriptRunner::kOk) << err.str();
    const PngHeader h = readPngHeader(file);
    EXPECT_TRUE(h.png);
    EXPECT_EQ(h.width, 600u);
    EXPECT_EQ(h.height, 800u);
}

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

}  // namespace
