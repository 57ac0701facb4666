// The SDL_mixer backend: opens the device (or SDL's silent one), decodes and caches effects and
// music, and applies pan, gain and volumes.
#include "engine/audio/MixerAudioBackend.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr int kFirstChannels = 16;
constexpr int kMostChannels = 64;

int mixerLevel(float volume) {
    if (!(volume > 0)) return 0;
    return static_cast<int>(std::lround(std::min(volume, 1.0f) * MIX_MAX_VOLUME));
}

bool openMixer() { return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) == 0; }

}  // namespace

MixerAudioBackend::MixerAudioBackend() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    Mix_Init(MIX_INIT_OGG | MIX_INIT_MP3);
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
        subsystemStarted_ = true;
        open_ = openMixer();
    }
    if (!open_) {
        const std::string reason = SDL_GetError();
        if (subsystemStarted_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        subsystemStarted_ = false;
        // The silent device still runs the mixer, so files are decoded and broken ones reported.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
            subsystemStarted_ = true;
            open_ = openMixer();
        }
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);
        if (open_) {
            log("audio: no audio device (%s), playing silently", reason.c_str());
        } else {
            log("audio: cannot open audio (%s), sounds are neither decoded nor played", SDL_GetError());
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

MixerAudioBackend::~MixerAudioBackend() {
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
    if (!open_) return;
    if (paused) {
        if (!pausedDevices_.empty()) return;
        // The mixer keeps its device's id to itself; the open output devices are the ones SDL
        // reports as playing (ids are small and handed out from 1 up).
        for (SDL_AudioDeviceID id = 1; id <= 16; ++id) {
            if (SDL_GetAudioDeviceStatus(id) == SDL_AUDIO_PLAYING) {
                SDL_PauseAudioDevice(id, 1);
                pausedDevices_.push_back(id);
            }
        }
        return;
    }
    for (unsigned id : pausedDevices_) SDL_PauseAudioDevice(id, 0);
    pausedDevices_.clear();
}

Mix_Chunk* MixerAudioBackend::effectFor(const std::string& path) {
    if (path.empty() || !open_ || broken_.count(path)) return nullptr;
    auto it = effects_.find(path);
    if (it != effects_.end()) return it->second;
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
        log("audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
        broken_.insert(path);
        return nullptr;
    }
    effects_.emplace(path, chunk);
    return chunk;
}

Mix_Music* MixerAudioBackend::musicFor(const std::string& path) {
    if (path.empty() || !open_ || broken_.count(path)) return nullptr;
    auto it = music_.find(path);
    if (it != music_.end()) return it->second;
    Mix_Music* music = Mix_LoadMUS(path.c_str());
    if (!music) {
        log("audio: cannot decode %s: %s", path.c_str(), Mix_GetError());
        broken_.insert(path);
        return nullptr;
    }
    music_.emplace(path, music);
    return music;
}

void MixerAudioBackend::preloadMusic(const SoundFile& sound) { musicFor(sound.path); }

void MixerAudioBackend::playMusic(const SoundFile& sound, bool loop) {
    const std::string& path = sound.path;
    Mix_Music* music = musicFor(path);
    if (!music) {
        // Asking for a piece that cannot play still ends the one that was playing.
        if (open_) Mix_HaltMusic();
        return;
    }
    // One play through is 1 loop; -1 repeats until stopped.
    if (Mix_PlayMusic(music, loop ? -1 : 1) != 0) log("audio: cannot play %s: %s", path.c_str(), Mix_GetError());
}

void MixerAudioBackend::stopMusic() {
    if (open_) Mix_HaltMusic();
}

void MixerAudioBackend::preloadEffect(const SoundFile& sound) { effectFor(sound.path); }

unsigned MixerAudioBackend::playEffect(const SoundFile& sound, bool loop, float /*pitch*/, float pan, float gain) {
    const unsigned id = ++lastEffectId_;
    Mix_Chunk* chunk = effectFor(sound.path);
    if (!chunk) return id;
    int channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    if (channel < 0 && static_cast<int>(channelGain_.size()) < kMostChannels) {
        // Every channel busy (a burst of effects): make room rather than drop the new one.
        const int more = std::min(static_cast<int>(channelGain_.size()) * 2, kMostChannels);
        Mix_AllocateChannels(more);
        channelGain_.resize(static_cast<std::size_t>(more), 1.0f);
        channel = Mix_PlayChannel(-1, chunk, loop ? -1 : 0);
    }
    if (channel < 0) return id;
    if (static_cast<std::size_t>(channel) >= channelGain_.size()) channelGain_.resize(channel + 1, 1.0f);
    channelGain_[static_cast<std::size_t>(channel)] = std::isfinite(gain) ? std::clamp(gain, 0.0f, 1.0f) : 1.0f;
    applyChannelVolume(channel);
    // Pan -1 is all left, 1 all right; the far side fades while the near side stays full.
    const float p = std::isfinite(pan) ? std::clamp(pan, -1.0f, 1.0f) : 0.0f;
    const auto left = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f - p)));
    const auto right = static_cast<Uint8>(std::lround(255 * std::min(1.0f, 1.0f + p)));
    Mix_SetPanning(channel, left, right);
    return id;
}

void MixerAudioBackend::applyChannelVolume(int channel) {
    Mix_Volume(channel, mixerLevel(channelGain_[static_cast<std::size_t>(channel)] * effectsVolume_));
}

void MixerAudioBackend::stopAllEffects() {
    if (open_) Mix_HaltChannel(-1);
}

void MixerAudioBackend::pauseAllEffects() {
    if (open_) Mix_Pause(-1);
}

void MixerAudioBackend::resumeAllEffects() {
    if (open_) Mix_Resume(-1);
}

void MixerAudioBackend::setEffectsVolume(float volume) {
    effectsVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (!open_) return;
    for (int c = 0; c < static_cast<int>(channelGain_.size()); ++c) applyChannelVolume(c);
}

void MixerAudioBackend::setMusicVolume(float volume) {
    musicVolume_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
    if (open_) Mix_VolumeMusic(mixerLevel(musicVolume_));
}

double MixerAudioBackend::getEffectSeconds(const std::string& path) const {
    auto it = effects_.find(path);
    if (it == effects_.end() || frequency_ <= 0 || channelCount_ <= 0 || bytesPerSample_ <= 0) return 0;
    const double frameBytes = static_cast<double>(channelCount_) * bytesPerSample_;
    return static_cast<double>(it->second->alen) / frameBytes / frequency_;
}

double MixerAudioBackend::getMusicSeconds(const std::string& path) const {
    auto it = music_.find(path);
    if (it == music_.end()) return 0;
    return Mix_MusicDuration(it->second);
}

std::unique_ptr<AudioBackend> createMixerAudioBackend() { return std::make_unique<MixerAudioBackend>(); }

}  // namespace engine
