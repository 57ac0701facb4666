// The audio engine: resolves file names through the search order and hands every call to the
// installed backend (silent unless the host installs another).
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <set>

#include "engine/audio/SoundFileCheck.h"
#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/io/SearchOrderCache.h"

namespace engine {

namespace {

// Plays nothing; answers fresh effect ids so that callers can tell effects apart.
class SilentAudioBackend : public AudioBackend {
public:
    void preloadMusic(const SoundFile&) override {}
    void playMusic(const SoundFile&, bool) override {}
    void stopMusic() override {}
    void preloadEffect(const SoundFile&) override {}
    unsigned playEffect(const SoundFile&, bool, float, float, float) override { return ++lastId_; }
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

// The effects found so far under the search folders, by name, without their bytes: an effect
// played at every drop is looked up once for as long as the search order stands.
SearchOrderCache<SoundFile>& knownEffects() {
    static SearchOrderCache<SoundFile> effects;
    return effects;
}

SoundFile resolveSound(const std::string& file) {
    if (file.empty()) return {};
    std::string path = FileUtils::getInstance().fullPathForFilename(file);
    if (path.empty() && reportedMissing().insert(file).second) log("audio: cannot find %s", file.c_str());
    // A file cut short decodes into a sound that stops early or never starts, without a word
    // from the decoder: it is said once here, and the part that is there still plays.
    std::shared_ptr<std::string> bytes;
    if (!path.empty() && checkedFiles().insert(path).second) {
        bytes = std::make_shared<std::string>();
        if (FileUtils::getInstance().getContents(path, *bytes)) {
            const std::string cut = soundFileCut(*bytes);
            if (!cut.empty()) log("audio: %s is cut short (%s); it plays only in part", file.c_str(), cut.c_str());
        } else {
            bytes.reset();
        }
    }
    return SoundFile{file, std::move(path), std::move(bytes)};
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
    knownEffects().clear();
}

AudioEngine::AudioEngine() : backend_(std::make_unique<SilentAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    backend_ = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
    // A backend installed after the volumes were set starts at the levels the game chose; at
    // full volume it already is.
    if (effectsVolume_ != 1.0f) backend_->setEffectsVolume(effectsVolume_);
    if (musicVolume_ != 1.0f) backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::preloadBackgroundMusic(const std::string& file) { backend_->preloadMusic(resolveSound(file)); }

void AudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    musicPlaying_ = true;
    backend_->playMusic(resolveSound(file), loop);
}

void AudioEngine::stopBackgroundMusic(bool /*releaseData*/) {
    // The backend keeps at most one piece of music loaded; releasing it early saves nothing.
    musicPlaying_ = false;
    backend_->stopMusic();
}

void AudioEngine::preloadEffect(const std::string& file) { backend_->preloadEffect(resolveSound(file)); }

unsigned AudioEngine::playEffect(std::string_view file, bool loop, float pitch, float pan, float gain) {
    if (const SoundFile* known = knownEffects().find(file)) return backend_->playEffect(*known, loop, pitch, pan, gain);
    const SoundFile sound = resolveSound(std::string(file));
    // A name with a full path is looked at anew each time, as the file search does.
    if (!sound.path.empty() && file.front() != '/')
        knownEffects().keep(sound.name, SoundFile{sound.name, sound.path, nullptr});
    return backend_->playEffect(sound, loop, pitch, pan, gain);
}

void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }

void AudioEngine::pauseAllEffects() { backend_->pauseAllEffects(); }

void AudioEngine::resumeAllEffects() { backend_->resumeAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = clampVolume(volume);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::setBackgroundMusicVolume(float volume) {
    musicVolume_ = clampVolume(volume);
    backend_->setMusicVolume(musicVolume_);
}

}  // namespace engine
