# Tests of engine/render (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  render/TextureTest.cpp
  render/PictureFileTest.cpp
  render/TextureCacheTest.cpp
  render/RendererTest.cpp
  render/NodeDrawingTest.cpp
  render/RenderTextureTest.cpp
  render/FontCacheTest.cpp
  render/GlyphAtlasTest.cpp
  render/DesktopHostTest.cpp
  render/WindowRendererTest.cpp
  render/WindowFrameTest.cpp
)
set_source_files_properties(render/TextureTest.cpp render/PictureFileTest.cpp PROPERTIES
  COMPILE_DEFINITIONS BP_RENDER_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/render/fixtures")
