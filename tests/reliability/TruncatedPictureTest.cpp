// Pictures cut short before their last pixel are refused (the cache then shows the placeholder
// and logs once), while whole pictures, with or without bytes after their end, still decode.
#include <gtest/gtest.h>

#include <cstddef>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/base/Ref.h"
#include "engine/host/HeadlessHost.h"
#include "engine/render/image/Texture.h"
#include "tests/support/AppFixture.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Cut {
    const char* name;
    const char* picture;  // relative to the resource root
    // Where the copy ends, from the whole file's bytes (npos: the whole file).
    std::size_t (*end)(const std::string& bytes);
    std::string tail;  // bytes appended after the cut
    bool decodes;
};

void PrintTo(const Cut& cut, std::ostream* out) { *out << cut.name; }

std::size_t whole(const std::string& bytes) { return bytes.size(); }
std::size_t half(const std::string& bytes) { return bytes.size() / 2; }
std::size_t headerOnly(const std::string&) { return 40; }
std::size_t allButLastByte(const std::string& bytes) { return bytes.size() - 1; }
// PNG: a few bytes into the last pixel-data chunk.
std::size_t insidePngData(const std::string& bytes) { return bytes.rfind("IDAT") + 12; }
// PNG: everything before the final chunk (its pixels complete, its end chunk gone).
std::size_t beforePngEnd(const std::string& bytes) { return bytes.rfind("IEND") - 4; }
// JPEG: the scan data complete but the end-of-image marker gone.
std::size_t beforeJpegEnd(const std::string& bytes) { return bytes.rfind("\xFF\xD9"); }

const char* const kPng = "res/common/img_blue.png";
const char* const kJpeg = "res/phone/bg_game_dark.jpg";

const Cut kCuts[] = {
    {"WholePng", kPng, whole, "", true},
    {"PngWithBytesAfterItsEnd", kPng, whole, std::string(64, '\0'), true},
    {"PngHeaderOnly", kPng, headerOnly, "", false},
    {"PngCutInHalf", kPng, half, "", false},
    {"PngCutInsideItsPixelData", kPng, insidePngData, "", false},
    // Only the end chunk lost: every pixel arrived and passed its checksums, so it shows whole.
    {"PngWithoutItsLastByte", kPng, allButLastByte, "", true},
    {"PngWithoutItsEndChunk", kPng, beforePngEnd, "", true},
    {"WholeJpeg", kJpeg, whole, "", true},
    {"JpegWithBytesAfterItsEnd", kJpeg, whole, std::string(64, '\0'), true},
    {"JpegHeaderOnly", kJpeg, headerOnly, "", false},
    {"JpegCutInHalf", kJpeg, half, "", false},
    {"JpegWithoutItsEndMarker", kJpeg, beforeJpegEnd, "", false},
    {"JpegCutInHalfWithZerosAfter", kJpeg, half, std::string(4096, '\0'), false},
};

class TruncatedPicture : public ::testing::TestWithParam<Cut> {
protected:
    bptest::TempFolder folder_;
};

TEST_P(TruncatedPicture, DecodesOnlyWhenWhole) {
    const Cut& cut = GetParam();
    const std::string source = engine::HeadlessHost::defaultResourceRoot() + "/" + cut.picture;
    const std::string bytes = readFile(source);
    ASSERT_GT(bytes.size(), 100u) << source;
    const std::string name = std::filesystem::path(cut.picture).filename().string();
    const std::string copy = folder_ / name;
    {
        std::ofstream out(copy, std::ios::binary);
        out << bytes.substr(0, cut.end(bytes)) << cut.tail;
    }
    std::string error;
    engine::Texture* texture = engine::Texture::createWithFile(copy, &error);
    if (cut.decodes) {
        ASSERT_NE(texture, nullptr) << error;
        EXPECT_FALSE(texture->isPlaceholder());
        EXPECT_GT(texture->getWidth(), 0);
    } else {
        EXPECT_EQ(texture, nullptr) << "a picture cut short decoded as " << texture->getWidth() << "x"
                                    << texture->getHeight();
        EXPECT_FALSE(error.empty());
    }
    engine::AutoreleasePool::current().clear();
}

INSTANTIATE_TEST_SUITE_P(Cuts, TruncatedPicture, ::testing::ValuesIn(kCuts),
                         [](const ::testing::TestParamInfo<Cut>& info) { return std::string(info.param.name); });

}  // namespace
