# Tests of engine/io and the layout timeline (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  io/DurableFileTest.cpp
  io/FileUtilsTest.cpp
  io/UserDefaultTest.cpp
  io/UserDefaultCrashTest.cpp
  io/LayoutReaderTest.cpp
  io/ParticleDescriptionTest.cpp
  io/TimelineTest.cpp
)
