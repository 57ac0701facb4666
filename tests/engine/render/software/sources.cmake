# Tests of engine/render/software (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  render/software/WindowRendererTest.cpp
)
