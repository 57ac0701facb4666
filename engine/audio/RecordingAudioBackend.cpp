// The recording audio backend: every call as a line of text, in a bounded record.
#include "engine/audio/RecordingAudioBackend.h"

#include <cstdio>

namespace engine {
namespace {

// The record keeps at least this many of the most recent calls.
constexpr std::size_t kKeptCalls = 8192;

std::string formatNumber(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
    return buffer;
}

}  // namespace

void RecordingAudioBackend::record(std::string line) {
    // Every drop of a game plays an effect or two; over a session of thousands of games an
    // unbounded record would be the engine's one growing store. Half of the kept calls go
    // (taken or not) each time it is full.
    if (calls_.size() >= 2 * kKeptCalls) {
        calls_.erase(calls_.begin(), calls_.begin() + static_cast<std::ptrdiff_t>(kKeptCalls));
        taken_ = taken_ > kKeptCalls ? taken_ - kKeptCalls : 0;
    }
    if (observer_) observer_(line);
    calls_.push_back(std::move(line));
}

std::vector<std::string> RecordingAudioBackend::takeCalls() {
    std::vector<std::string> out(calls_.begin() + static_cast<std::ptrdiff_t>(taken_), calls_.end());
    taken_ = calls_.size();
    return out;
}

void RecordingAudioBackend::preloadMusic(const SoundFile& sound) {
    if (recording_) record("preload music " + sound.name);
}

void RecordingAudioBackend::playMusic(const SoundFile& sound, bool loop) {
    if (recording_) record("play music " + sound.name + (loop ? " loop" : " once"));
}

void RecordingAudioBackend::stopMusic() {
    if (recording_) record("stop music");
}

void RecordingAudioBackend::preloadEffect(const SoundFile& sound) {
    if (recording_) record("preload effect " + sound.name);
}

unsigned RecordingAudioBackend::playEffect(const SoundFile& sound, bool loop, float pitch, float pan, float gain) {
    if (!recording_) return ++lastId_;
    std::string line = "play effect " + sound.name;
    if (loop) line += " loop";
    if (pitch != 1.0f || pan != 0.0f || gain != 1.0f) {
        line += " pitch " + formatNumber(pitch) + " pan " + formatNumber(pan) + " gain " + formatNumber(gain);
    }
    record(std::move(line));
    return ++lastId_;
}

void RecordingAudioBackend::stopAllEffects() {
    if (recording_) record("stop all effects");
}

void RecordingAudioBackend::pauseAllEffects() {
    if (recording_) record("pause all effects");
}

void RecordingAudioBackend::resumeAllEffects() {
    if (recording_) record("resume all effects");
}

void RecordingAudioBackend::setEffectsVolume(float volume) {
    if (recording_) record("effects volume " + formatNumber(volume));
}

void RecordingAudioBackend::setMusicVolume(float volume) {
    if (recording_) record("music volume " + formatNumber(volume));
}

}  // namespace engine
