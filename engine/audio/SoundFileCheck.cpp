// Checking a WAV's chunk sizes and an MP3's frames (and its Info/Xing frame count) against the
// bytes a sound file really holds.
#include "engine/audio/SoundFileCheck.h"

#include <cstdint>

#include "engine/base/ByteOrder.h"

namespace engine {
namespace {

std::string holds(std::uint64_t have, std::uint64_t want, const char* unit) {
    return std::to_string(have) + " of " + std::to_string(want) + " " + unit;
}

std::string wavCut(std::string_view b) {
    std::uint64_t pos = 12;
    while (pos + 8 <= b.size()) {
        const auto size = static_cast<std::uint32_t>(readLittleEndian(b, static_cast<std::size_t>(pos) + 4, 4));
        const std::uint64_t body = pos + 8;
        if (b.substr(static_cast<std::size_t>(pos), 4) == "data") {
            // Streaming writers that cannot know the size put all ones there.
            const std::uint64_t have = b.size() - body;
            if (size != 0xFFFFFFFFu && size > have) return "the data chunk holds " + holds(have, size, "bytes");
            return {};
        }
        pos = body + size + (size & 1);
    }
    return "the file ends before its data chunk";
}

// One MPEG audio frame header.
struct Frame {
    std::uint32_t length = 0;
    std::uint32_t infoOffset = 0;  // where an Info/Xing tag would start, from the frame's start
};

bool frameAt(std::string_view b, std::size_t at, Frame& frame) {
    if (at + 4 > b.size()) return false;
    const auto byte = [&](std::size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(b[at + i])); };
    if (byte(0) != 0xFF || (byte(1) & 0xE0) != 0xE0) return false;
    const unsigned version = (byte(1) >> 3) & 3;  // 0 MPEG 2.5, 2 MPEG 2, 3 MPEG 1
    const unsigned layer = (byte(1) >> 1) & 3;    // 1 III, 2 II, 3 I
    const unsigned bitrateIndex = byte(2) >> 4;
    const unsigned rateIndex = (byte(2) >> 2) & 3;
    const unsigned padding = (byte(2) >> 1) & 1;
    const bool mono = (byte(3) >> 6) == 3;
    if (version == 1 || layer == 0 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3) return false;
    static const unsigned kBitrates[5][15] = {
        {0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},  // MPEG 1, layer I
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},     // MPEG 1, layer II
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},      // MPEG 1, layer III
        {0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},     // MPEG 2 and 2.5, layer I
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},          // MPEG 2 and 2.5, II and III
    };
    static const unsigned kRates[3] = {44100, 48000, 32000};
    const bool mpeg1 = version == 3;
    const unsigned table = mpeg1 ? 3 - layer : (layer == 3 ? 3 : 4);
    const std::uint64_t bitrate = kBitrates[table][bitrateIndex] * 1000ull;
    const std::uint64_t rate = kRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    if (layer == 3) {
        frame.length = static_cast<std::uint32_t>((12 * bitrate / rate + padding) * 4);
    } else {
        const std::uint64_t factor = layer == 1 && !mpeg1 ? 72 : 144;
        frame.length = static_cast<std::uint32_t>(factor * bitrate / rate + padding);
    }
    frame.infoOffset = 4 + (mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17));
    return frame.length > 4;
}

// The frame count an Info/Xing tag in this first frame declares; -1 when it declares none.
long long declaredFrames(std::string_view b, std::size_t frameStart, const Frame& frame) {
    const std::size_t at = frameStart + frame.infoOffset;
    if (at + 12 > b.size()) return -1;
    const std::string_view tag = b.substr(at, 4);
    if (tag != "Xing" && tag != "Info") return -1;
    if ((readBigEndian(b, at + 4, 4) & 1) == 0) return -1;
    return static_cast<long long>(readBigEndian(b, at + 8, 4));
}

bool isTrailingTag(std::string_view rest) {
    return rest.substr(0, 3) == "TAG" || rest.substr(0, 8) == "APETAGEX" || rest.substr(0, 6) == "LYRICS";
}

std::string mp3Cut(std::string_view b) {
    std::uint64_t pos = 0;
    if (b.size() >= 10 && b.substr(0, 3) == "ID3") {
        const auto syncsafe = [&](std::size_t i) { return static_cast<std::uint64_t>(b[i] & 0x7F); };
        const std::uint64_t tagSize = syncsafe(6) << 21 | syncsafe(7) << 14 | syncsafe(8) << 7 | syncsafe(9);
        pos = 10 + tagSize + ((b[5] & 0x10) ? 10 : 0);
        if (pos > b.size()) return "the file ends inside its ID3 tag";
    }
    Frame frame;
    if (!frameAt(b, static_cast<std::size_t>(pos), frame)) return {};  // no MPEG audio we know
    const long long declared = declaredFrames(b, static_cast<std::size_t>(pos), frame);
    long long frames = 0;
    while (pos < b.size() && !isTrailingTag(b.substr(static_cast<std::size_t>(pos)))) {
        if (!frameAt(b, static_cast<std::size_t>(pos), frame)) break;  // trailing bytes of another kind
        if (pos + frame.length > b.size()) {
            return "the last frame holds " + holds(b.size() - pos, frame.length, "bytes");
        }
        pos += frame.length;
        ++frames;
    }
    // The tag's own frame may or may not be in its count; one frame of slack covers both.
    if (declared >= 0 && frames + 1 < declared)
        return "the file holds " +
               holds(static_cast<std::uint64_t>(frames), static_cast<std::uint64_t>(declared), "frames");
    return {};
}

}  // namespace

std::string soundFileCut(std::string_view bytes) {
    if (bytes.size() >= 12 && bytes.substr(0, 4) == "RIFF" && bytes.substr(8, 4) == "WAVE") return wavCut(bytes);
    return mp3Cut(bytes);
}

}  // namespace engine
