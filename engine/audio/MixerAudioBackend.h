// The SDL_mixer audio backend: one looping music stream (read from its file as it plays) and
// mixed effect channels. Effects are decoded whole on first play (or preload), from the bytes the
// engine already read when it hands them over, and cached by path; pan and gain are applied per channel;
// pitch is ignored (every effect plays at its own pitch, as 1.0 asks). Volumes are 0 to 1.
// With no audio device it opens SDL's silent "dummy" device instead, so every effect is still
// decoded (a broken one is reported) and nothing is heard; music, which no one can hear there,
// is not decoded. A missing or undecodable file is one log line (once per file) and silence.
// The device opens on a thread of its own, so that a start never waits for the sound system
// (finding no sound card can take a tenth of a second): calls made before it is open wait in
// order and run on the main thread at the first call or poll after it opened; the queries below
// wait for it.
#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct Mix_Chunk;
// SDL_mixer's own name for its music type, declared as SDL_mixer declares it so that this header
// needs no SDL include; the reserved name is SDL_mixer's, not ours.
using Mix_Music = struct _Mix_Music;  // NOLINT(bugprone-reserved-identifier)

namespace engine {

class MixerAudioBackend : public AudioBackend {
public:
    MixerAudioBackend();
    ~MixerAudioBackend() override;

    void preloadMusic(const SoundFile& sound) override;
    void playMusic(const SoundFile& sound, bool loop) override;
    void stopMusic() override;
    void preloadEffect(const SoundFile& sound) override;
    unsigned playEffect(const SoundFile& sound, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    void setMusicVolume(float volume) override;
    void setOutputPaused(bool paused) override;
    void poll() override;
    // True while the output device is paused.
    bool isOutputPaused() const;
    // The id of the SDL output device the mixer opened (0 when it is not open).
    unsigned getOutputDevice() const;

    // True when the mixer is open (on a real device or the silent one).
    bool isOpen() const;
    // The SDL audio driver in use ("dummy" when there was no device), or empty.
    const std::string& getDriver() const;
    // Seconds of decoded sound of a cached effect (0 when it is not cached or broken).
    double getEffectSeconds(const std::string& path) const;
    // Length in seconds of loaded music (0 when not loaded or broken; -1 when it cannot tell).
    double getMusicSeconds(const std::string& path) const;

private:
    // On the opening thread: starts SDL's audio and the mixer, on the silent device when there is
    // no other. Logs nothing (the log is the main thread's): what to say is kept in openNote_.
    void openDevice();
    // Runs the command now when the device is open (after those still waiting), else keeps it.
    void whenOpen(std::function<void()> command);
    // Joins the opening thread once it is done (or at once with wait), says what it found and
    // runs the commands that waited. Main thread only.
    void settle(bool wait) const;

    Mix_Chunk* effectFor(const SoundFile& sound);
    void startEffect(const SoundFile& sound, bool loop, float pan, float gain);
    Mix_Music* musicFor(const std::string& path);
    void applyChannelVolume(int channel);

    mutable std::thread opener_;
    std::atomic<bool> opened_{false};  // the opening thread is done with the members below
    mutable std::vector<std::function<void()>> waiting_;
    std::string openNote_;
    bool fellBackToSilence_ = false;  // no device: the silent one, where music is not decoded
    bool open_ = false;
    bool subsystemStarted_ = false;
    unsigned outputDevice_ = 0;  // the SDL device the mixer opened: the one a pause stops
    bool outputPaused_ = false;
    std::string driver_;
    int frequency_ = 0;
    int channelCount_ = 0;  // output channels (2 for stereo)
    int bytesPerSample_ = 0;
    std::map<std::string, Mix_Chunk*> effects_;
    std::map<std::string, Mix_Music*> music_;
    std::set<std::string> broken_;
    std::vector<float> channelGain_;
    float effectsVolume_ = 1;
    float musicVolume_ = 1;
    unsigned lastEffectId_ = 0;
};

}  // namespace engine
