// The audio engine: records every call as a line of text, resolves file names through the
// search order, and hands the call to the installed backend (silent unless one is installed).
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/audio/SoundFileCheck.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

namespace {

// Plays nothing; answers fresh effect ids so that callers can tell effects apart.
class SilentAudioBackend : public AudioBackend {
public:
    void preloadMusic(const std::string&) override {}
    void playMusic(const std::string&, bool) override {}
    void stopMusic() override {}
    void preloadEffect(const std::string&) override {}
    unsigned playEffect(const std::string&, bool, float, float, float) override { return ++lastId_; }
    void stopAllEffects() override {}
    void pauseAllEffects() override {}
    void resumeAllEffects() override {}
    void setEffectsVolume(float) override {}
    void setMusicVolume(float) override {}

private:
    unsigned lastId_ = 0;
};

std::unique_ptr<AudioEngine>& instanceSlot() {
    static std::unique_ptr<AudioEngine> instance;
    return instance;
}

// Volumes outside 0..1 (or not numbers at all) would reach the mixer as nonsense levels.
float clampVolume(float v) {
    if (!(v >= 0)) return 0;
    return std::min(v, 1.0f);
}

std::string formatNumber(float v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.2f", static_cast<double>(v));
    return buffer;
}

// The record keeps at least this many of the most recent calls.
constexpr std::size_t kKeptCalls = 8192;

// The names already reported missing, so that an effect played every drop logs once.
std::set<std::string>& reportedMissing() {
    static std::set<std::string> names;
    return names;
}

// The files already checked for a cut, so that each is read once however often it plays.
std::set<std::string>& checkedFiles() {
    static std::set<std::string> paths;
    return paths;
}

std::string resolveSound(const std::string& file) {
    if (file.empty()) return {};
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty() && reportedMissing().insert(file).second) log("audio: cannot find %s", file.c_str());
    // A file cut short decodes into a sound that stops early or never starts, without a word
    // from the decoder: it is said once here, and the part that is there still plays.
    std::string bytes;
    if (!path.empty() && checkedFiles().insert(path).second && FileUtils::getInstance().getContents(path, bytes)) {
        const std::string cut = soundFileCut(bytes);
        if (!cut.empty()) log("audio: %s is cut short (%s); it plays only in part", file.c_str(), cut.c_str());
    }
    return path;
}

}  // namespace

AudioEngine& AudioEngine::getInstance() {
    auto& slot = instanceSlot();
    if (!slot) slot.reset(new AudioEngine());
    return *slot;
}

void AudioEngine::destroyInstance() {
    instanceSlot().reset();
    reportedMissing().clear();
    checkedFiles().clear();
}

AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) {}

void AudioEngine::record(std::string line) {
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

std::vector<std::string> AudioEngine::takeCalls() {
    std::vector<std::string> out(calls_.begin() + static_cast<std::ptrdiff_t>(taken_), calls_.end());
    taken_ = calls_.size();
    return out;
}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    // A backend installed after the volumes were set starts at the levels the game chose.
    backend_->setEffectsVolume(effectsVolume_);
    backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) {
    record("preload music " + file);
    backend_->preloadMusic(resolveSound(file));
}

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    record("play music " + file + (loop ? " loop" : " once"));
    musicPlaying_ = true;
    backend_->playMusic(resolveSound(file), loop);
}

void AudioEngine::stopBackgroundMusic(bool /*releaseData*/) {
    // The backend keeps at most one piece of music loaded; releasing it early saves nothing.
    record("stop music");
    musicPlaying_ = false;
    backend_->stopMusic();
}

void AudioEngine::preloadEffect(const std::string& file) {
    record("preload effect " + file);
    backend_->preloadEffect(resolveSound(file));
}

unsigned AudioEngine::playEffect(const std::string& file, bool loop, float pitch, float pan, float gain) {
    std::string line = "play effect " + file;
    if (loop) line += " loop";
    if (pitch != 1.0f || pan != 0.0f || gain != 1.0f) {
        line += " pitch " + formatNumber(pitch) + " pan " + formatNumber(pan) + " gain " + formatNumber(gain);
    }
    record(std::move(line));
    return backend_->playEffect(resolveSound(file), loop, pitch, pan, gain);
}

void AudioEngine::stopAllEffects() {
    record("stop all effects");
    backend_->stopAllEffects();
}

void AudioEngine::pauseAllEffects() {
    record("pause all effects");
    backend_->pauseAllEffects();
}

void AudioEngine::resumeAllEffects() {
    record("resume all effects");
    backend_->resumeAllEffects();
}

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    record("effects volume " + formatNumber(effectsVolume_));
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    record("music volume " + formatNumber(musicVolume_));
    backend_->setMusicVolume(musicVolume_);
}

}  // namespace engine
