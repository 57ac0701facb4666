# Tests of engine/audio (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  audio/AudioEngineTest.cpp
  audio/MixerAudioBackendTest.cpp
  audio/SoundFileCheckTest.cpp
)
set_source_files_properties(audio/MixerAudioBackendTest.cpp audio/SoundFileCheckTest.cpp PROPERTIES
  COMPILE_DEFINITIONS BP_AUDIO_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/audio/fixtures")
