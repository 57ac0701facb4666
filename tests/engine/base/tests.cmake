list(APPEND ENGINE_TEST_SOURCES
  base/GeometryTest.cpp
)
