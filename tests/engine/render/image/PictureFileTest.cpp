// A picture file's size and wholeness read from its chunks and markers, a picture that decodes
// only when its pixels are first asked for, one that gives its pixels back and decodes them
// again, and a JPEG decoded straight at a half or a quarter of its size.
#include "engine/render/image/PictureFile.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdlib>
#include <functional>

#include "engine/render/image/Texture.h"
#include "tests/engine/io/IoTestSupport.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using iotest::readFile;
using iotest::writeFile;

// Overwrites four bytes in place, most significant first, so the string must already reach at
// least to at + 4. The value 6 becomes 0, 0, 0, 6: the shifts are 24, 16, 8 and 0, and the cast
// keeps the low byte of each.
void putBigEndian32(std::string& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<char>(value >> (24 - 8 * i));
}

// A chunk of that type and data with its checksum (right, or off by one).
std::string chunk(const std::string& type, const std::string& data, bool rightChecksum = true) {
    // The string starts as four zero bytes, since putBigEndian32 fills bytes that exist and does
    // not append.
    std::string out(4, '\0');
    // The length field counts the data alone, so a whole chunk is 12 bytes longer than its data: 4
    // of length, 4 of type and 4 of checksum.
    putBigEndian32(out, 0, static_cast<std::uint32_t>(data.size()));
    out += type + data;
    // A PNG checksum covers the type and the data but not the length before them.
    const std::string body = type + data;
    const auto crc = static_cast<std::uint32_t>(
        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
    std::string sum(4, '\0');
    putBigEndian32(sum, 0, rightChecksum ? crc : crc + 1);
    return out + sum;
}

// The pixel data chunk's data replaced by bytes that are no compressed stream, under a right
// checksum: nothing but a decode can tell.
std::string withGarbagePixelData(std::string png) {
    // The search finds the type field; the chunk itself begins four bytes earlier, at its length.
    // The PNG must contain an IDAT chunk, and only the first one is replaced.
    const std::size_t idat = png.find("IDAT") - 4;
    // Reads only the low two of the four length bytes, enough for pixel data under 65536 bytes
    // such as that of the tiny pictures used here.
    const std::size_t length =
        (static_cast<unsigned char>(png[idat + 2]) << 8) | static_cast<unsigned char>(png[idat + 3]);
    // The new chunk has the old one's length, so the file keeps its size; idat + 12 + length is
    // the first byte after the old chunk's checksum.
    return png.substr(0, idat) + chunk("IDAT", std::string(length, '\x5a')) + png.substr(idat + 12 + length);
}

class PictureFileTest : public rendertest::RenderFixture {
protected:
    // Also leaves q.png in the test's folder, which is why some tests call this and ignore the
    // bytes it returns.
    std::string smallPng() {
        writeQuadrants("q.png", 6, 4);
        return readFile(folder + "/q.png");
    }
};

// Each maker is handed both good files and builds its bytes from the one it needs; whole says
// whether a size is expected back.
struct Case {
    const char* what;
    std::function<std::string(const std::string& png, const std::string& jpeg)> bytes;
    bool whole;
};

TEST_F(PictureFileTest, AWholeFileTellsItsSizeAndAnyDoubtTellsNothing) {
    const std::string png = smallPng();
    const std::string jpeg = readFile(BP_RENDER_FIXTURES "/quadrants.jpg");
    ASSERT_GT(jpeg.size(), 100u);
    const std::size_t idat = png.find("IDAT") - 4;
    // Searched from the back, and moved to the length field of the end chunk, so a cut here keeps
    // the pixel data chunk with its checksum.
    const std::size_t afterPixels = png.rfind("IEND") - 4;
    const Case cases[] = {
        {"whole PNG", [](const std::string& p, const std::string&) { return p; }, true},
        {"PNG without its end chunk's last byte",
         [](const std::string& p, const std::string&) { return p.substr(0, p.size() - 1); }, true},
        {"PNG with a damaged ancillary chunk",
         [idat](const std::string& p, const std::string&) {
             // The bad chunk goes in just before the pixel data. Its checksum is off by one, yet
             // the size must still be told, unlike for a pixel chunk with a wrong checksum.
             return p.substr(0, idat) + chunk("tEXt", "a\0b", false) + p.substr(idat);
         },
         true},
        {"PNG ending right after its pixel data",
         [afterPixels](const std::string& p, const std::string&) { return p.substr(0, afterPixels); }, false},
        {"PNG cut inside its pixel data",
         [idat](const std::string& p, const std::string&) { return p.substr(0, idat + 12); }, false},
        {"PNG header only", [](const std::string& p, const std::string&) { return p.substr(0, 33); }, false},
        {"PNG with a damaged pixel chunk",
         [idat](const std::string& p, const std::string&) {
             std::string damaged = p;
             // Data starts at idat + 8, so this flips one bit of its second byte and leaves the
             // stored checksum as it was; the two no longer agree.
             damaged[idat + 9] = static_cast<char>(damaged[idat + 9] ^ 1);
             return damaged;
         },
         false},
        {"whole JPEG", [](const std::string&, const std::string& j) { return j; }, true},
        {"JPEG without its end marker",
         [](const std::string&, const std::string& j) { return j.substr(0, j.rfind("\xFF\xD9")); }, false},
        {"JPEG cut before its scan",
         [](const std::string&, const std::string& j) { return j.substr(0, j.find("\xFF\xDA")); }, false},
        {"not a picture", [](const std::string&, const std::string&) { return std::string("GIF89a and more bytes"); },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::optional<engine::PictureSize> size = engine::wholePictureSize(c.bytes(png, jpeg));
        ASSERT_EQ(size.has_value(), c.whole);
        if (!size) continue;
        // The second byte tells the kinds apart: a PNG signature has 'P' there, a JPEG has 0xD8.
        const bool isPng = c.bytes(png, jpeg)[1] == 'P';
        EXPECT_EQ(size->width, isPng ? 6 : 16);
        EXPECT_EQ(size->height, isPng ? 4 : 16);
    }
}

TEST_F(PictureFileTest, AWholePictureDecodesWhenItsPixelsAreFirstAskedFor) {
    smallPng();
    engine::Texture* t = engine::Texture::createWithFile(folder + "/q.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getWidth(), 6);
    EXPECT_EQ(t->getHeight(), 4);
    ASSERT_EQ(t->getPixels().size(), 6u * 4u * 4u);
    EXPECT_EQ(t->getPixels()[0], 255);  // top left red
    EXPECT_EQ(t->getPixels()[1], 0);
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_TRUE(logLinesStartingWith("texture:").empty());
}

TEST_F(PictureFileTest, PixelDataThatDoesNotDecodeAfterAllBecomesTheCheckerOfItsSizeWithOneLine) {
    writeFile(folder + "/bad.png", withGarbagePixelData(smallPng()));
    engine::Texture* t = engine::Texture::createWithFile(folder + "/bad.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getWidth(), 6);
    // The size came from the chunks, which are all in order, so nothing has been reported yet.
    EXPECT_TRUE(logLinesStartingWith("texture:").empty());
    // Asked before any call to getPixels, so the answer itself has to take the failed decode into
    // account.
    EXPECT_TRUE(t->isPlaceholder());
    EXPECT_EQ(t->getPixels().size(), 6u * 4u * 4u);
    // Asks once more so that the count below proves the failure is logged once, not at each
    // request.
    t->getPixels();
    EXPECT_EQ(logLinesStartingWith("texture: cannot load " + folder + "/bad.png").size(), 1u);
}

// A picture from a whole file gives its decoded pixels back and decodes the very same pixels
// when next asked for; the other kinds keep theirs, since nothing could bring them back.
TEST_F(PictureFileTest, OnlyAPictureThatCanDecodeAgainGivesItsPixelsBack) {
    smallPng();
    writeFile(folder + "/bad.png", withGarbagePixelData(smallPng()));
    // The maker runs inside the loop, so each kind starts with a fresh texture; givesBack is
    // whether releasePixels should really drop the pixels.
    struct Kind {
        const char* what;
        std::function<engine::Texture*()> make;
        bool givesBack;
    };
    const Kind kinds[] = {
        {"a whole PNG file", [&] { return engine::Texture::createWithFile(folder + "/q.png"); }, true},
        {"a JPEG file", [] { return engine::Texture::createWithFile(BP_RENDER_FIXTURES "/quadrants.jpg"); }, true},
        {"pixels made in memory",
         [] {
             return engine::Texture::createWithPixels(2, 1, {1, 2, 3, 4, 5, 6, 7, 8});
         },
         false},
        {"a file whose pixels do not decode", [&] { return engine::Texture::createWithFile(folder + "/bad.png"); },
         false},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.what);
        engine::Texture* t = kind.make();
        ASSERT_NE(t, nullptr);
        // A copy, so that it outlives the release and can be compared with what is decoded
        // afterwards.
        const std::vector<std::uint8_t> first = t->getPixels();
        const bool placeholder = t->isPlaceholder();
        t->releasePixels();
        EXPECT_EQ(t->holdsPixels(), !kind.givesBack);
        EXPECT_EQ(t->isPlaceholder(), placeholder);
        // Must stay ahead of the getPixels call below, which brings the pixels back and would hide
        // a decode caused by isPlaceholder.
        EXPECT_EQ(t->holdsPixels(), !kind.givesBack) << "asking whether it is the checker decodes nothing";
        EXPECT_EQ(t->getPixels(), first);
        EXPECT_TRUE(t->holdsPixels());
    }
}

TEST_F(PictureFileTest, APictureGivenBackBeforeItsFirstDecodeStillDecodesWhenAskedFor) {
    smallPng();
    engine::Texture* t = engine::Texture::createWithFile(folder + "/q.png");
    ASSERT_NE(t, nullptr);
    // Nothing has been decoded yet; the release must not leave the texture empty or turn it into
    // the checker.
    t->releasePixels();
    ASSERT_EQ(t->getPixels().size(), 6u * 4u * 4u);
    EXPECT_EQ(t->getPixels()[0], 255);  // top left red
    EXPECT_FALSE(t->isPlaceholder());
}

}  // namespace
