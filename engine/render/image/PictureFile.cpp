// Reading a PNG's chunks and a JPEG's markers for the picture's size and wholeness.
#include "engine/render/image/PictureFile.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/base/ByteOrder.h"

namespace engine {

namespace {

std::uint32_t bigEndian32(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(readBigEndian(bytes, at, 4));
}

std::uint32_t bigEndian16(const std::string& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(readBigEndian(bytes, at, 2));
}

// The largest side either decoder takes; a header claiming more is left to the decoder to refuse.
constexpr std::uint32_t kMaxSide = 1u << 16;

std::optional<PictureSize> wholePng(const std::string& bytes) {
    std::size_t at = 8;
    std::optional<PictureSize> size;
    bool inPixelData = false;
    while (at + 8 <= bytes.size()) {
        const std::uint32_t length = bigEndian32(bytes, at);
        const std::string type = bytes.substr(at + 4, 4);
        // The pixel data is closed by the chunk after it, whole or not.
        if (inPixelData && type != "IDAT") return size;
        if (length > bytes.size() || at + 12 + length > bytes.size()) return std::nullopt;  // cut short
        const auto* start = reinterpret_cast<const Bytef*>(bytes.data() + at + 4);
        const bool critical = (type[0] & 0x20) == 0;
        // A damaged ancillary chunk is skipped by the decoder; a damaged critical one is fatal.
        if (critical && crc32(0, start, length + 4) != bigEndian32(bytes, at + 8 + length)) return std::nullopt;
        if (at == 8) {
            if (type != "IHDR" || length != 13) return std::nullopt;
            const std::uint32_t w = bigEndian32(bytes, at + 8), h = bigEndian32(bytes, at + 12);
            if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide) return std::nullopt;
            size = PictureSize{static_cast<int>(w), static_cast<int>(h)};
        }
        if (type == "IDAT") inPixelData = true;
        if (type == "IEND") break;
        at += 12 + length;
    }
    // The file ends in or right after the pixel data: only a decode can tell whether it is all there.
    return std::nullopt;
}

bool isFrameHeader(unsigned char marker) {
    return marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
}

std::optional<PictureSize> wholeJpeg(const std::string& bytes) {
    std::optional<PictureSize> size;
    std::size_t at = 2;
    while (at + 4 <= bytes.size()) {
        if (static_cast<unsigned char>(bytes[at]) != 0xFF) return std::nullopt;
        const auto marker = static_cast<unsigned char>(bytes[at + 1]);
        if (marker == 0xFF) {  // fill byte
            ++at;
            continue;
        }
        const std::uint32_t length = bigEndian16(bytes, at + 2);
        if (length < 2 || at + 2 + length > bytes.size()) return std::nullopt;
        if (isFrameHeader(marker)) {
            if (length < 7) return std::nullopt;
            const std::uint32_t h = bigEndian16(bytes, at + 5), w = bigEndian16(bytes, at + 7);
            if (w == 0 || h == 0) return std::nullopt;
            size = PictureSize{static_cast<int>(w), static_cast<int>(h)};
        }
        if (marker == 0xDA) {
            // The scan runs to the end-of-image marker at the file's end (a few bytes after it
            // are tolerated, as the decoder does).
            if (!size) return std::nullopt;
            const std::size_t end = bytes.rfind("\xFF\xD9");
            return end != std::string::npos && end > at ? size : std::nullopt;
        }
        at += 2 + length;
    }
    return std::nullopt;
}

}  // namespace

std::optional<PictureSize> wholePictureSize(const std::string& bytes) {
    static const char kPngSignature[] = "\x89PNG\r\n\x1a\n";
    if (bytes.size() > 8 && std::memcmp(bytes.data(), kPngSignature, 8) == 0) return wholePng(bytes);
    if (bytes.size() > 4 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xD8) {
        return wholeJpeg(bytes);
    }
    return std::nullopt;
}

namespace {}  // namespace

}  // namespace engine
