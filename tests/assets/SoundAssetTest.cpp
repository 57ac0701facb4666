// The sounds decode in the engine's own audio backend to the lengths their uses need, the
// effects can be told apart, and the music loop runs on over its seam without a jump.
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "AssetTestSupport.h"
#include "engine/audio/MixerAudioBackend.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace {

using assets_test::manifest;

std::string fullPath(const std::string& name) { return engine::FileUtils::getInstance().fullPathForFilename(name); }

class SoundAssets : public assets_test::ResourceTreeTest {
protected:
    void SetUp() override {
        ResourceTreeTest::SetUp();
        useOrder(assets_test::Device::Phone, "en_lproj", false);
        // Never the machine's speakers: the silent device decodes just the same.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::setDebugLogSink([this](const std::string& line) { log.push_back(line); });
    }
    void TearDown() override {
        engine::setDebugLogSink({});
        ::unsetenv("SDL_AUDIODRIVER");
        ResourceTreeTest::TearDown();
    }
    std::vector<std::string> log;
};

TEST_F(SoundAssets, EveryEffectDecodesInTheGamesBackendToAShortSound) {
    engine::MixerAudioBackend backend;
    ASSERT_TRUE(backend.isOpen());
    for (const std::string& name : manifest().effects) {
        SCOPED_TRACE(name);
        const std::string path = fullPath(name);
        ASSERT_FALSE(path.empty()) << "not found";
        backend.preloadEffect({name, path});
        const double seconds = backend.getEffectSeconds(path);
        EXPECT_GE(seconds, 0.04);
        EXPECT_LE(seconds, 2.0);
    }
    for (const std::string& line : log) EXPECT_EQ(line.find("cannot decode"), std::string::npos) << line;
}

TEST_F(SoundAssets, MusicDecodesToALoopOfTwentyToFortySeconds) {
    engine::MixerAudioBackend backend;
    ASSERT_TRUE(backend.isOpen());
    const std::string path = fullPath(manifest().music.at(0));
    ASSERT_FALSE(path.empty());
    backend.preloadMusic({manifest().music.at(0), path});
    const double seconds = backend.getMusicSeconds(path);
    if (seconds >= 0) {
        EXPECT_GE(seconds, 20.0);
        EXPECT_LE(seconds, 40.0);
    }
    for (const std::string& line : log) EXPECT_EQ(line.find("cannot decode"), std::string::npos) << line;
}

// Decoded samples, through SDL_mixer as the game's backend decodes them (44.1 kHz, 16-bit
// stereo), to look at the sound itself.
class DecodedSound : public SoundAssets {
protected:
    void SetUp() override {
        SoundAssets::SetUp();
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0) << SDL_GetError();
        Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
        ASSERT_EQ(Mix_OpenAudio(44100, AUDIO_S16SYS, 2, 1024), 0) << Mix_GetError();
    }
    void TearDown() override {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        SoundAssets::TearDown();
    }
    // Left and right interleaved, as floats in -1..1.
    std::vector<float> decode(const std::string& name) {
        std::vector<float> out;
        Mix_Chunk* chunk = Mix_LoadWAV(fullPath(name).c_str());
        if (!chunk) {
            ADD_FAILURE() << name << ": " << Mix_GetError();
            return out;
        }
        const std::size_t n = chunk->alen / sizeof(Sint16);
        out.resize(n);
        std::vector<Sint16> raw(n);
        std::memcpy(raw.data(), chunk->abuf, n * sizeof(Sint16));
        for (std::size_t i = 0; i < n; ++i) out[i] = raw[i] / 32768.0f;
        Mix_FreeChunk(chunk);
        return out;
    }
};

// A cheap fingerprint of a sound: its length and how its energy spreads over time and pitch.
struct Fingerprint {
    double seconds = 0;
    std::vector<double> shape;  // energy in 8 time slices then zero crossings in 8 slices
};

Fingerprint fingerprint(const std::vector<float>& stereo) {
    Fingerprint f;
    const std::size_t frames = stereo.size() / 2;
    f.seconds = static_cast<double>(frames) / 44100.0;
    const std::size_t slices = 8;
    std::vector<double> energy(slices, 0), crossings(slices, 0);
    for (std::size_t i = 1; i < frames; ++i) {
        const std::size_t s = std::min(slices - 1, i * slices / frames);
        const float m = (stereo[2 * i] + stereo[2 * i + 1]) / 2, p = (stereo[2 * i - 2] + stereo[2 * i - 1]) / 2;
        energy[s] += static_cast<double>(m) * m;
        if ((m >= 0) != (p >= 0)) crossings[s] += 1;
    }
    double total = 0;
    for (double e : energy) total += e;
    for (double e : energy) f.shape.push_back(total > 0 ? e / total : 0);
    for (double c : crossings) f.shape.push_back(c / (static_cast<double>(frames) / slices) * 4);
    return f;
}

TEST_F(DecodedSound, EffectsAreAudibleAndSoundDifferentFromEachOther) {
    std::vector<Fingerprint> prints;
    for (const std::string& name : manifest().effects) {
        SCOPED_TRACE(name);
        const std::vector<float> s = decode(name);
        ASSERT_FALSE(s.empty());
        float peak = 0;
        for (float v : s) peak = std::max(peak, std::fabs(v));
        EXPECT_GT(peak, 0.3f) << "too quiet to hear";
        EXPECT_LT(peak, 1.0f) << "clipped";
        prints.push_back(fingerprint(s));
    }
    const auto& names = manifest().effects;
    for (std::size_t a = 0; a < prints.size(); ++a) {
        for (std::size_t b = a + 1; b < prints.size(); ++b) {
            double d =
                std::fabs(prints[a].seconds - prints[b].seconds) / std::max(prints[a].seconds, prints[b].seconds);
            for (std::size_t k = 0; k < prints[a].shape.size(); ++k)
                d += std::fabs(prints[a].shape[k] - prints[b].shape[k]);
            EXPECT_GT(d, 0.25) << names[a] << " and " << names[b] << " are hard to tell apart";
        }
    }
}

// Played in a loop, the last sample is followed by the first: that step must be no bigger than
// the steps the music makes anyway, or the seam clicks.
TEST_F(DecodedSound, MusicLoopRunsOnOverItsSeamWithoutAJump) {
    const std::vector<float> s = decode(manifest().music.at(0));
    ASSERT_GT(s.size(), 44100u * 2 * 20);
    const std::size_t frames = s.size() / 2;
    for (int ch = 0; ch < 2; ++ch) {
        SCOPED_TRACE(ch == 0 ? "left" : "right");
        std::vector<float> steps;
        steps.reserve(frames);
        for (std::size_t i = 1; i < frames; ++i) steps.push_back(std::fabs(s[2 * i + ch] - s[2 * (i - 1) + ch]));
        std::nth_element(steps.begin(), steps.begin() + steps.size() * 999 / 1000, steps.end());
        const float usual = steps[steps.size() * 999 / 1000];
        const float seam = std::fabs(s[ch] - s[2 * (frames - 1) + ch]);
        EXPECT_LE(seam, usual) << "seam step " << seam << " against the usual " << usual;
        // The music does not start or end in a silence that would be heard as a gap.
        float head = 0, tail = 0;
        for (std::size_t i = 0; i < 2205; ++i) {
            head = std::max(head, std::fabs(s[2 * i + ch]));
            tail = std::max(tail, std::fabs(s[2 * (frames - 1 - i) + ch]));
        }
        EXPECT_GT(head, 0.01f);
        EXPECT_GT(tail, 0.01f);
    }
}

}  // namespace
