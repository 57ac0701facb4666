// A WAV or MP3 cut short is told from a whole one by its own headers; other files pass unjudged.
#include "engine/audio/SoundFileCheck.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

using engine::soundFileCut;

namespace {

std::string le32(std::uint32_t v) {
    return {static_cast<char>(v), static_cast<char>(v >> 8), static_cast<char>(v >> 16), static_cast<char>(v >> 24)};
}
std::string be32(std::uint32_t v) {
    return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A 16-bit mono WAV with `dataBytes` of samples; `declared` is what its data chunk says it holds.
std::string wav(std::uint32_t dataBytes, std::uint32_t declared, const std::string& before = "") {
    const std::string fmt = "fmt " + le32(16) + std::string("\x01\x00\x01\x00", 4) + le32(22050) + le32(44100) +
                            std::string("\x02\x00\x10\x00", 4);
    const std::string body = "WAVE" + fmt + before + "data" + le32(declared) + std::string(dataBytes, '\x10');
    return "RIFF" + le32(static_cast<std::uint32_t>(body.size())) + body;
}

// MPEG 1 layer III frames at 128 kbit/s, 44.1 kHz, stereo: 417 bytes each. The first holds an Info
// tag declaring `declared` frames (none when negative).
constexpr std::size_t kFrame = 417;
std::string mp3(int frames, long declared) {
    std::string out;
    for (int i = 0; i < frames; ++i) {
        std::string frame = std::string("\xFF\xFB\x90\x00", 4) + std::string(kFrame - 4, '\0');
        if (i == 0 && declared >= 0)
            frame.replace(36, 12, "Info" + be32(1) + be32(static_cast<std::uint32_t>(declared)));
        out += frame;
    }
    return out;
}

std::string id3v2(std::uint32_t size) {
    return std::string("ID3\x03\x00\x00", 6) + static_cast<char>((size >> 21) & 0x7F) +
           static_cast<char>((size >> 14) & 0x7F) + static_cast<char>((size >> 7) & 0x7F) +
           static_cast<char>(size & 0x7F) + std::string(size, 'T');
}

TEST(SoundFileCheck, TellsACutFileByWhatItsHeadersPromise) {
    struct Case {
        const char* what;
        std::string bytes;
        const char* cut;  // empty: whole or not judged
    };
    const std::string wholeWav = wav(8000, 8000);
    const std::string wholeMp3 = mp3(10, 10);
    const Case cases[] = {
        {"a whole WAV", wholeWav, ""},
        {"a whole WAV with an odd chunk before its data",
         wav(100, 100, "LIST" + le32(3) + "abc" + std::string(1, '\0')), ""},
        {"a streamed WAV of unknown length", wav(100, 0xFFFFFFFFu), ""},
        {"a WAV cut in its samples", wholeWav.substr(0, 44 + 1000), "the data chunk holds 1000 of 8000 bytes"},
        {"a WAV cut before its samples", wholeWav.substr(0, 30), "the file ends before its data chunk"},
        {"a whole MP3", wholeMp3, ""},
        {"a whole MP3 without an Info tag", mp3(10, -1), ""},
        {"a whole MP3 whose tag does not count itself", mp3(11, 10), ""},
        {"a whole MP3 between ID3 tags", id3v2(300) + wholeMp3 + "TAG" + std::string(125, ' '), ""},
        {"an MP3 cut inside a frame", wholeMp3.substr(0, 5 * kFrame + 200), "the last frame holds 200 of 417 bytes"},
        {"an MP3 cut between frames", wholeMp3.substr(0, 6 * kFrame), "the file holds 6 of 10 frames"},
        {"an MP3 cut in its ID3 tag", id3v2(300).substr(0, 100), "the file ends inside its ID3 tag"},
        {"a picture", std::string("\x89PNG\r\n\x1a\n", 8) + std::string(100, 'x'), ""},
        {"nothing", "", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(soundFileCut(c.bytes), c.cut);
    }
}

TEST(SoundFileCheck, CallsNoCutOfAnyLengthOfWholeWavSamplesOrMp3Frames) {
    for (std::uint32_t bytes : {0u, 1u, 2u, 4095u}) EXPECT_EQ(soundFileCut(wav(bytes, bytes)), "") << bytes;
    for (int frames : {1, 2, 37}) EXPECT_EQ(soundFileCut(mp3(frames, frames)), "") << frames;
}

TEST(SoundFileCheck, JudgesTheEncodersOwnFilesWholeAndTheirHalvesCut) {
    for (const char* name : {"tone.wav", "tone.mp3"}) {
        SCOPED_TRACE(name);
        std::ifstream in(std::string(BP_AUDIO_FIXTURES) + "/" + name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        const std::string whole = bytes.str();
        ASSERT_GT(whole.size(), 1000u);
        EXPECT_EQ(soundFileCut(whole), "");
        // Seven bytes past the middle: the MP3 has no Info tag, and its middle is a frame boundary.
        EXPECT_NE(soundFileCut(whole.substr(0, whole.size() / 2 + 7)), "");
    }
}

}  // namespace
