// The audio engine the game plays through: one looping music channel and effects. Every call is
// handed to the installed backend, which the host chooses: silent by default, SDL_mixer on the
// desktop, the recording backend (engine/audio/RecordingAudioBackend.h) on the headless host.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace engine {

// A sound as the game named it and where the search order found it.
struct SoundFile {
    std::string name;  // as the caller gave it
    std::string path;  // the full path; empty when no such file was found
    // The file's bytes when the engine has just read them whole (the first time it meets the
    // path, to check it): a backend decoding an effect takes them instead of reading the file
    // again. Null otherwise.
    std::shared_ptr<const std::string> bytes = nullptr;
};

// What actually makes sound. A new backend plays at full volume until it is told otherwise;
// volumes arrive clamped to 0..1.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void preloadMusic(const SoundFile& sound) = 0;
    virtual void playMusic(const SoundFile& sound, bool loop) = 0;
    virtual void stopMusic() = 0;
    virtual void preloadEffect(const SoundFile& sound) = 0;
    virtual unsigned playEffect(const SoundFile& sound, bool loop, float pitch, float pan, float gain) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;
    virtual void setMusicVolume(float volume) = 0;
    // Stops or restarts the output device itself (the host's window minimised and back). None of
    // the game's calls is made, changed or recorded: what plays goes on from where it was.
    virtual void setOutputPaused(bool /*paused*/) {}
    // Called by a host once a frame on the main thread: a backend that prepares its device
    // elsewhere finishes there what waited for it. Never blocks.
    virtual void poll() {}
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
    unsigned playEffect(std::string_view file, bool loop = false, float pitch = 1.0f, float pan = 0.0f,
                        float gain = 1.0f);
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    // Volumes on a 0 to 1 scale.
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    // Null installs the silent backend. The new backend is handed the volumes chosen so far
    // where they are not full.
    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend* getBackend() const { return backend_.get(); }

    // Ends the engine with its backend; the next getInstance() is silent at full volume.
    static void destroyInstance();

private:
    AudioEngine();
    std::unique_ptr<AudioBackend> backend_;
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
