# Tests of engine/io (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  io/FileUtilsTest.cpp
  io/UserDefaultTest.cpp
  io/UserDefaultCrashTest.cpp
)
