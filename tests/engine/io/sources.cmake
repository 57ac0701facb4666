# Tests of engine/io (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  io/DurableFileTest.cpp
  io/FileUtilsTest.cpp
  io/UserDefaultFaultTest.cpp
  io/LayoutReaderTest.cpp
  io/ParticleDescriptionTest.cpp
  io/ResourceRootTest.cpp
  io/UserDefaultCrashTest.cpp
  io/UserDefaultTest.cpp
)
