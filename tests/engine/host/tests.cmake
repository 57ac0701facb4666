list(APPEND ENGINE_TEST_SOURCES
  host/HeadlessHostTest.cpp
)
