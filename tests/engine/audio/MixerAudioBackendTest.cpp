// The SDL_mixer backend on SDL's silent device: WAV, OGG and MP3 decode to their real length,
// broken and missing files are reported once and stay silent, every call is safe, pausing the
// output stops the mixer's own device and no other, and calls made while the device opens on
// its own thread take effect in order.
#include "engine/audio/MixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "engine/base/Log.h"
#include "tests/support/TempFolder.h"

namespace {

const std::string kFixtures = BP_AUDIO_FIXTURES;

class MixerAudioBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Never the machine's speakers: the silent device decodes and mixes just the same.
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        engine::setDebugLogSink([this](const std::string& line) { logLines.push_back(line); });
        backend = std::make_unique<engine::MixerAudioBackend>();
        ASSERT_TRUE(backend->isOpen());
    }
    void TearDown() override {
        backend.reset();
        engine::setDebugLogSink({});
        ::unsetenv("SDL_AUDIODRIVER");
    }

    std::string writeBroken(const std::string& name) {
        brokenFile = temp_ / name;
        std::ofstream out(brokenFile, std::ios::binary);
        out << "RIFF\x10\0\0\0WAVEnot really a sound at all";
        return brokenFile;
    }

    std::unique_ptr<engine::MixerAudioBackend> backend;
    std::vector<std::string> logLines;
    bptest::TempFolder temp_{"bp-mixer"};
    std::string brokenFile;
};

TEST_F(MixerAudioBackendTest, DecodesEffectsOfEachFormatToTheirLength) {
    // Each fixture is half a second of a tone (MP3 adds its encoder's padding, well under 0.1 s).
    for (const char* name : {"tone.wav", "tone.ogg", "tone.mp3"}) {
        SCOPED_TRACE(name);
        const std::string path = kFixtures + "/" + name;
        EXPECT_EQ(backend->getEffectSeconds(path), 0);  // nothing before it is asked for
        backend->preloadEffect({path, path});
        EXPECT_NEAR(backend->getEffectSeconds(path), 0.5, 0.1);
        backend->playEffect({path, path}, false, 1, -0.5f, 0.7f);
    }
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

// An effect handed over with its file's bytes decodes from them: the path below names no file.
TEST_F(MixerAudioBackendTest, AnEffectHandedOverWithItsBytesDecodesFromThemAlone) {
    for (const char* name : {"tone.wav", "tone.ogg", "tone.mp3"}) {
        SCOPED_TRACE(name);
        std::ifstream in(kFixtures + "/" + name, std::ios::binary);
        auto bytes =
            std::make_shared<const std::string>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes->size(), 100u);
        const std::string nowhere = "/nonexistent/folder/" + std::string(name);
        backend->preloadEffect({name, nowhere, bytes});
        EXPECT_NEAR(backend->getEffectSeconds(nowhere), 0.5, 0.1);
        EXPECT_NEAR(
            backend->getEffectSeconds(nowhere),
            [&] {
                const std::string path = kFixtures + "/" + name;
                backend->preloadEffect({path, path});
                return backend->getEffectSeconds(path);
            }(),
            1e-9)
            << "the same samples as decoding the file";
    }
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(MixerAudioBackendTest, AnEffectPlayedWithoutPreloadIsDecodedOnFirstPlay) {
    const std::string path = kFixtures + "/tone.ogg";
    const unsigned first = backend->playEffect({path, path}, false, 1, 0, 1);
    EXPECT_NEAR(backend->getEffectSeconds(path), 0.5, 0.1);
    const unsigned second = backend->playEffect({path, path}, true, 1, 1, 1);
    EXPECT_NE(first, second);
    backend->pauseAllEffects();
    backend->resumeAllEffects();
    backend->stopAllEffects();
}

TEST_F(MixerAudioBackendTest, DecodesMusicOfEachFormatToItsLength) {
    for (const char* name : {"tone.ogg", "tone.mp3", "tone.wav"}) {
        SCOPED_TRACE(name);
        const std::string path = kFixtures + "/" + name;
        backend->preloadMusic({path, path});
        EXPECT_NEAR(backend->getMusicSeconds(path), 0.5, 0.1);
        backend->playMusic({path, path}, true);
        backend->setMusicVolume(0.5f);
        backend->stopMusic();
    }
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

TEST_F(MixerAudioBackendTest, ABrokenFileIsOneLogLineAndSilence) {
    const std::string path = writeBroken("bp-broken-sound.wav");
    for (int i = 0; i < 3; ++i) backend->playEffect({path, path}, false, 1, 0, 1);
    backend->playMusic({path, path}, false);
    EXPECT_EQ(backend->getEffectSeconds(path), 0);
    EXPECT_EQ(backend->getMusicSeconds(path), 0);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0].rfind("audio: cannot decode " + path, 0), 0u) << logLines[0];
}

TEST_F(MixerAudioBackendTest, AMissingFileArrivesAsAnEmptyPathAndIsSilent) {
    backend->preloadEffect({"gone.wav", ""});
    EXPECT_GT(backend->playEffect({"gone.wav", ""}, false, 1, 0, 1), 0u);
    backend->preloadMusic({"gone.wav", ""});
    backend->playMusic({"gone.wav", ""}, true);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(MixerAudioBackendTest, OutOfRangeVolumesPanAndGainAreHarmless) {
    const std::string path = kFixtures + "/tone.wav";
    backend->setEffectsVolume(7);
    backend->setEffectsVolume(-2);
    backend->setMusicVolume(std::nanf(""));
    for (int i = 0; i < 40; ++i) backend->playEffect({path, path}, i % 2 == 0, 2.0f, i - 20.0f, 5.0f);
    EXPECT_NEAR(backend->getEffectSeconds(path), 0.5, 0.1);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(MixerAudioBackendTest, OpensTheSilentDeviceWhenAskedFor) { EXPECT_EQ(backend->getDriver(), "dummy"); }

TEST_F(MixerAudioBackendTest, PausingTheOutputStopsTheMixersOwnDeviceAndNoOther) {
    // Another device of the process, open before the mixer's (the silent driver allows one
    // output, so it is a capture device): a pause that went by the devices SDL reports as
    // playing rather than the mixer's own id would stop it too.
    backend.reset();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_AUDIO), 0);
    SDL_AudioSpec want{};
    want.freq = 22050;
    want.format = AUDIO_S16SYS;
    want.channels = 1;
    want.samples = 512;
    const SDL_AudioDeviceID other = SDL_OpenAudioDevice(nullptr, 1, &want, nullptr, 0);
    ASSERT_NE(other, 0u) << SDL_GetError();
    SDL_PauseAudioDevice(other, 0);
    backend = std::make_unique<engine::MixerAudioBackend>();
    ASSERT_TRUE(backend->isOpen());
    const SDL_AudioDeviceID mixer = backend->getOutputDevice();
    ASSERT_NE(mixer, 0u);
    ASSERT_NE(mixer, other);
    ASSERT_EQ(SDL_GetAudioDeviceStatus(mixer), SDL_AUDIO_PLAYING);

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first pause" : "second pause");
        backend->setOutputPaused(true);
        backend->setOutputPaused(true);  // a second minimise event changes nothing
        EXPECT_TRUE(backend->isOutputPaused());
        EXPECT_EQ(SDL_GetAudioDeviceStatus(mixer), SDL_AUDIO_PAUSED);
        EXPECT_EQ(SDL_GetAudioDeviceStatus(other), SDL_AUDIO_PLAYING);
        backend->setOutputPaused(false);
        EXPECT_FALSE(backend->isOutputPaused());
        EXPECT_EQ(SDL_GetAudioDeviceStatus(mixer), SDL_AUDIO_PLAYING);
        EXPECT_EQ(SDL_GetAudioDeviceStatus(other), SDL_AUDIO_PLAYING);
    }
    backend.reset();
    SDL_CloseAudioDevice(other);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

// The device opens on a thread of its own: calls made at once, before anything asked whether
// it is open, take effect in order as if it had been open all along.
TEST_F(MixerAudioBackendTest, CallsMadeWhileTheDeviceOpensTakeEffectInOrder) {
    backend.reset();
    backend = std::make_unique<engine::MixerAudioBackend>();
    const std::string effect = kFixtures + "/tone.wav";
    const std::string music = kFixtures + "/tone.ogg";
    backend->setEffectsVolume(0.25f);
    backend->preloadEffect({effect, effect});
    EXPECT_GT(backend->playEffect({effect, effect}, false, 1, 0, 1), 0u);
    backend->preloadMusic({music, music});
    backend->playMusic({music, music}, true);
    backend->setOutputPaused(true);
    backend->poll();
    EXPECT_NEAR(backend->getEffectSeconds(effect), 0.5, 0.1);
    EXPECT_NEAR(backend->getMusicSeconds(music), 0.5, 0.1);
    EXPECT_TRUE(backend->isOutputPaused());
    EXPECT_TRUE(logLines.empty()) << logLines.front();
}

// No device at all (here: a driver that does not exist): the silent device, one line saying so,
// effects still decoded so a broken one is reported, and no music decoded that no one can hear.
TEST_F(MixerAudioBackendTest, WithNoDeviceItPlaysSilentlyAndDecodesNoMusic) {
    backend.reset();
    ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    backend = std::make_unique<engine::MixerAudioBackend>();
    const std::string effect = kFixtures + "/tone.wav";
    const std::string music = kFixtures + "/tone.ogg";
    backend->preloadEffect({effect, effect});
    backend->preloadMusic({music, music});
    EXPECT_EQ(backend->getDriver(), "dummy");
    EXPECT_NEAR(backend->getEffectSeconds(effect), 0.5, 0.1);
    EXPECT_EQ(backend->getMusicSeconds(music), 0);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_EQ(logLines[0].rfind("audio: no audio device (", 0), 0u) << logLines[0];
    EXPECT_NE(logLines[0].find("), playing silently"), std::string::npos) << logLines[0];
}

}  // namespace
