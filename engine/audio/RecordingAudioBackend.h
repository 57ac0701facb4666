// The recording audio backend: plays nothing and keeps every call it is handed as a line of
// text, in order, so that a test or the runner can say what was heard. The headless host
// installs it. The lines:
//   "preload music <file>"    "play music <file> loop|once"   "stop music"
//   "preload effect <file>"   "play effect <file>"            "stop all effects"
//   "resume all effects"      "pause all effects"             "effects volume 0.60"
//   "music volume 0.40"
// ("play effect" lines add " loop" when looping and " pitch P pan Q gain G" when any of them
// differs from 1, 0, 1.) File names are as the game gave them, found or not.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace engine {

class RecordingAudioBackend : public AudioBackend {
public:
    void preloadMusic(const SoundFile& sound) override;
    void playMusic(const SoundFile& sound, bool loop) override;
    void stopMusic() override;
    void preloadEffect(const SoundFile& sound) override;
    // Answers a fresh effect id for every effect.
    unsigned playEffect(const SoundFile& sound, bool loop, float pitch, float pan, float gain) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;
    void setMusicVolume(float volume) override;

    // The calls so far, in order: the most recent 8192 at least (a long session drops the
    // oldest in blocks, so the record cannot grow without end).
    const std::vector<std::string>& getCalls() const { return calls_; }
    // The calls since the last take, and forgets them.
    std::vector<std::string> takeCalls();
    // Told of every call as it is recorded (a host's timeline); empty: nobody.
    void setCallObserver(std::function<void(const std::string&)> observer) { observer_ = std::move(observer); }
    // Off: calls make no line at all, neither kept nor told to the observer, for runs that look
    // at none of them (a bot's thousands of games). On by default.
    void setRecording(bool on) { recording_ = on; }

private:
    void record(std::string line);

    std::vector<std::string> calls_;
    std::function<void(const std::string&)> observer_;
    std::size_t taken_ = 0;
    unsigned lastId_ = 0;
    bool recording_ = true;
};

}  // namespace engine
