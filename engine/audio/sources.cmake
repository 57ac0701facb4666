# Sources of engine/audio (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  audio/AudioEngine.cpp
  audio/MixerAudioBackend.cpp
  audio/SoundFileCheck.cpp
  audio/RecordingAudioBackend.cpp
)
