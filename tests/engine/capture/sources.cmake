# Tests of engine/capture (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  capture/RenderTextureTest.cpp
)
