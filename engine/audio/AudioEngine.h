// The audio engine the game plays through: one looping music channel and effects. Every call
// is recorded as a line of text in order (see the formats below), then handed to the
// installed backend: silent by default (headless, tests), SDL_mixer on the desktop.
//   "preload music <file>"    "play music <file> loop|once"   "stop music"
//   "preload effect <file>"   "play effect <file>"            "stop all effects"
//   "resume all effects"      "pause all effects"             "effects volume 0.60"
//   "music volume 0.40"
// ("play effect" lines add " loop" when looping and " pitch P pan Q gain G" when any of
// them differs from 1, 0, 1.) File names are as the caller gave them.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What actually makes sound. Files arrive resolved to full paths (empty when missing).
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadMusic(const std::string& path) = 0;
    virtual void playMusic(const std::string& path, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void preloadEffect(const std::string& path) = 0;
    virtual unsigned playEffect(const std::string& path, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void setMusicVolume(float volume) = 0;
    // Stops or restarts the output device itself (the host's window minimised and back). None of
    // the game's calls is made, changed or recorded: what plays goes on from where it was.
    virtual void setOutputPaused(bool /*paused*/) {}
};

class AudioEngine {
public:
    static AudioEngine& getInstance();

    void preloadBackgroundMusic(const std::string& file);
    void playBackgroundMusic(const std::string& file, bool loop);
    // Stops the music; the loaded data is kept unless `releaseData`.
    void stopBackgroundMusic(bool releaseData = false);
    bool isBackgroundMusicPlaying() const { return musicPlaying_; }
    void preloadEffect(const std::string& file);
    // Plays an effect (loaded on first play when not preloaded); answers an effect id.
    unsigned playEffect(const std::string& file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // Volumes on a 0 to 1 scale.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Null installs the silent backend.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return backend_.get(); }

    // The calls so far, in order, as text: the most recent 8192 at least (a long session drops
    // the oldest in blocks, so the record cannot grow without end).
    const std::vector<std::string>& getCalls() const { return calls_; }
    // The calls since the last take, and forgets them.
    std::vector<std::string> takeCalls();
    // Told of every call as it is recorded (a host's timeline); empty: nobody.
    void setCallObserver(std::function<void(const std::string&)> observer) { observer_ = std::move(observer); }

    static void destroyInstance();

private:
    AudioEngine();
    void record(std::string line);
    std::unique_ptr<AudioBackend> backend_;
    std::vector<std::string> calls_;
    std::function<void(const std::string&)> observer_;
    std::size_t taken_ = 0;
    float effectsVolume_ = 1;
    float musicVolume_ = 1;
    bool musicPlaying_ = false;
};

// SDL_mixer backend: opens the audio device when there is one; with none it still decodes
// the files (so a broken file is reported) and plays nothing. Made by the desktop host.
// Pitch is ignored: effects play at their recorded pitch (what 1.0 asks); pan and gain apply.
// (engine/audio/MixerAudioBackend.h has the class, with queries for tests.)
std::unique_ptr<AudioBackend> createMixerAudioBackend();

}  // namespace engine
