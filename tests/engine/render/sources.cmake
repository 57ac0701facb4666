# Tests of engine/render: the renderers behind the interface, the window frame (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  render/RendererTest.cpp
  render/WindowFrameTest.cpp
)
