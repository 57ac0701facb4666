# Tests of engine/base (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  base/ClockTest.cpp
  base/GeometryTest.cpp
  base/LogTest.cpp
  base/RandomTest.cpp
  base/RefTest.cpp
  base/Utf8Test.cpp
)
