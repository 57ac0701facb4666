# Tests of engine/render: the renderers behind the interface, the window frame, nodes drawn (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  render/RendererTest.cpp
  render/NodeDrawingTest.cpp
  render/WindowFrameTest.cpp
)
