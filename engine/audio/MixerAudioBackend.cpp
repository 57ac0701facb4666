// The SDL_mixer backend: opens the device (or SDL's silent one), decodes and caches effects and
// music, and applies pan, gain and volumes.
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 64;

int mixerLevel(float volume) {
    if (!(volume > 0)) return 0;
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

// SDL hands out device ids from 1 up and reports every id it never opened as stopped.
constexpr SDL_AudioDeviceID kMostDeviceIds = 64;

std::vector<SDL_AudioDeviceID> openDevices() {
    std::vector<SDL_AudioDeviceID> ids;
    for (SDL_AudioDeviceID id = 1; id <= kMostDeviceIds; ++id) {
        if (SDL_GetAudioDeviceStatus(id) != SDL_AUDIO_STOPPED) ids.push_back(id);
    }
    return ids;
}

// Opens the mixer and answers the id of the output device it opened (0 when it did not open):
// the mixer keeps the id to itself, so it is the one device that was not open before.
SDL_AudioDeviceID openMixer() {
    const std::vector<SDL_AudioDeviceID> before = openDevices();
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) return 0;
    for (SDL_AudioDeviceID id : openDevices()) {
        if (std::find(before.begin(), before.end(), id) == before.end()) return id;
    }
    return 0;
}

}  // namespace

MixerAudioBackend::MixerAudioBackend() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
#ifdef __EMSCRIPTEN__
    // A page has one thread, and opening its sound output does not block: opened here.
    openDevice();
    opened_.store(true, std::memory_order_release);
    if (!openNote_.empty()) log("%s", openNote_.c_str());
#else
    opener_ = std::thread([this] {
        openDevice();
        opened_.store(true, std::memory_order_release);
    });
#endif
}

void MixerAudioBackend::openDevice() {
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        subsystemStarted_ = true;
        outputDevice_ = openMixer();
        open_ = outputDevice_ != 0;
    }
    if (!open_) {
        const std::string reason = SDL_GetError();
        if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
        // The silent device still runs the mixer, so effects are decoded and broken ones reported.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            subsystemStarted_ = true;
            outputDevice_ = openMixer();
            open_ = outputDevice_ != 0;
        }
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (open_) {
            fellBackToSilence_ = true;
            openNote_ = "audio: no audio device (" + reason + "), playing silently";
        } else {
            openNote_ =
                std::string("audio: cannot open audio (") + SDL_GetError() + "), sounds are neither decoded nor played";
        }
    }
    if (open_) {
        const char* driver = SDL_GetCurrentAudioDriver();
        driver_ = driver ? driver : "";
        Uint16 format = 0;
        Mix_QuerySpec(&frequency_, &format, &channelCount_);
        bytesPerSample_ = SDL_AUDIO_BITSIZE(format) / 8;
        Mix_AllocateChannels(kFirstChannels);
        channelGain_.assign(kFirstChannels, 1.0f);
        Mix_VolumeMusic(mixerLevel(musicVolume_));
    }
}

void MixerAudioBackend::settle(bool wait) const {
    if (!opener_.joinable() || (!wait && !opened_.load(std::memory_order_acquire))) return;
    opener_.join();
    if (!openNote_.empty()) log("%s", openNote_.c_str());
    // Moved out first: a command that calls the backend again finds it open and runs at once.
    const std::vector<std::function<void()>> waiting = std::move(waiting_);
    waiting_.clear();
    for (const std::function<void()>& command : waiting) command();
}

void MixerAudioBackend::whenOpen(std::function<void()> command) {
    settle(false);
    if (opener_.joinable()) {
        waiting_.push_back(std::move(command));
    } else {
        command();
    }
}

void MixerAudioBackend::poll() { settle(false); }

bool MixerAudioBackend::isOutputPaused() const {
    settle(true);
    return outputPaused_;
}

unsigned MixerAudioBackend::getOutputDevice() const {
    settle(true);
    return outputDevice_;
}

bool MixerAudioBackend::isOpen() const {
    settle(true);
    return open_;
}

const std::string& MixerAudioBackend::getDriver() const {
    settle(true);
    return driver_;
}

MixerAudioBackend::~MixerAudioBackend() {
    settle(true);
    if (open_) {
        Mix_HaltChannel(-1);
        Mix_HaltMusic();
    }
    for (auto& [path, chunk] : effects_) Mix_FreeChunk(chunk);
    for (auto& [path, music] : music_) Mix_FreeMusic(music);
    effects_.clear();
    music_.clear();
    if (open_) Mix_CloseAudio();
    Mix_Quit();
    if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::setOutputPaused(bool paused) {
    whenOpen([this, paused] {
        if (!open_ || outputDevice_ == 0 || paused == outputPaused_) return;
        SDL_PauseAudioDevice(outputDevice_, paused ? 1 : 0);
        outputPaused_ = paused;
    });
}

Mix_Chunk* MixerAudioBackend::effectFor(const SoundFile& sound) {
    const std::string& path = sound.path;
    if (path.empty() || !open_ || broken_.count(path)) return nullptr;
    auto it = effects_.find(path);
    if (it != effects_.end()) return it->second;
    // An effect is decoded whole (it is short and must start at once), from the bytes the engine
    // read to check the file when it has them.
    Mix_Chunk* chunk =
        sound.bytes ? Mix_LoadWAV_RW(SDL_RWFromConstMem(sound.bytes->data(), static_cast<int>(sound.bytes->size())), 1)
                    : Mix_LoadWAV(path.c_str());
    if (!chunk) {
        log("audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
        broken_.insert(path);
        return nullptr;
    }
    effects_.emplace(path, chunk);
    return chunk;
}

Mix_Music* MixerAudioBackend::musicFor(const std::string& path) {
    if (path.empty() || !open_ || fellBackToSilence_ || broken_.count(path)) return nullptr;
    auto it = music_.find(path);
    if (it != music_.end()) return it->second;
    // Music streams from its file as it plays: nothing of it is held decoded.
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        log("audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
        broken_.insert(path);
        return nullptr;
    }
    music_.emplace(path, music);
    return music;
}

void MixerAudioBackend::preloadMusic(const SoundFile& sound) {
    whenOpen([this, sound] { musicFor(sound.path); });
}

void MixerAudioBackend::playMusic(const SoundFile& sound, bool loop) {
    whenOpen([this, sound, loop] {
        const std::string& path = sound.path;
        Mix_Music* music = musicFor(path);
        if (!music) {
            // Asking for a piece that cannot play still ends the one that was playing.
            if (open_) Mix_HaltMusic();
            return;
        }
        // One play through is 1 loop; -1 repeats until stopped.
        if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) log("audio: cannot play %s: %s", path.c_str(), Mix_GetError());
    });
}

void MixerAudioBackend::stopMusic() {
    whenOpen([this] {
        if (open_) Mix_HaltMusic();
    });
}

void MixerAudioBackend::preloadEffect(const SoundFile& sound) {
    whenOpen([this, sound] { effectFor(sound); });
}

unsigned MixerAudioBackend::playEffect(const SoundFile& sound, bool loop, float /*pitch*/, float pan, float gain) {
    const unsigned id = ++lastEffectId_;
    whenOpen([this, sound, loop, pan, gain] { startEffect(sound, loop, pan, gain); });
    return id;
}

void MixerAudioBackend::startEffect(const SoundFile& sound, bool loop, float pan, float gain) {
    Mix_Chunk* chunk = effectFor(sound);
    if (!chunk) return;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(channelGain_.size()) < kMostChannels) {
        // Every channel busy (a burst of effects): make room rather than drop the new one.
        const int more = std::min(static_cast<int>(channelGain_.size()) * 2, kMostChannels);
        Mix_AllocateChannels(more);
        channelGain_.resize(static_cast<std::size_t>(more), 1.0f);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) return;
    if (static_cast<std::size_t>(channel) >= channelGain_.size()) channelGain_.resize(channel + 1, 1.0f);
    channelGain_[static_cast<std::size_t>(channel)] = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
    applyChannelVolume(channel);
    // Pan -1 is all left, 1 all right; the far side fades while the near side stays full.
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
}

void MixerAudioBackend::applyChannelVolume(int channel) {
    Mix_Volume(channel, mixerLevel(channelGain_[static_cast<std::size_t>(channel)] * effectsVolume_));
}

void MixerAudioBackend::stopAllEffects() {
    whenOpen([this] {
        if (open_) Mix_HaltChannel(-1);
    });
}

void MixerAudioBackend::pauseAllEffects() {
    whenOpen([this] {
        if (open_) Mix_Pause(-1);
    });
}

void MixerAudioBackend::resumeAllEffects() {
    whenOpen([this] {
        if (open_) Mix_Resume(-1);
    });
}

void MixerAudioBackend::setEffectsVolume(float volume) {
    const float level = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    whenOpen([this, level] {
        effectsVolume_ = level;
        if (!open_) return;
        for (int c = 0; c < static_cast<int>(channelGain_.size()); ++c) applyChannelVolume(c);
    });
}

void MixerAudioBackend::setMusicVolume(float volume) {
    const float level = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    whenOpen([this, level] {
        musicVolume_ = level;
        if (open_) Mix_VolumeMusic(mixerLevel(musicVolume_));
    });
}

double MixerAudioBackend::getEffectSeconds(const std::string& path) const {
    settle(true);
    auto it = effects_.find(path);
    if (it == effects_.end() || frequency_ <= 0 || channelCount_ <= 0 || bytesPerSample_ <= 0) return 0;
    const double frameBytes = static_cast<double>(channelCount_) * bytesPerSample_;
    return static_cast<double>(it->second->alen) / frameBytes / frequency_;
}

double MixerAudioBackend::getMusicSeconds(const std::string& path) const {
    settle(true);
    auto it = music_.find(path);
    if (it == music_.end()) return 0;
    return Mix_MusicDuration(it->second);
}

std::unique_ptr<AudioBackend> createMixerAudioBackend() { return std::make_unique<MixerAudioBackend>(); }

}  // namespace engine
