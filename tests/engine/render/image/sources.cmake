# Tests of engine/render/image (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  render/image/TextureTest.cpp
  render/image/PictureFileTest.cpp
  render/image/TextureCacheTest.cpp
  render/image/PngFileTest.cpp
)
set_source_files_properties(render/image/TextureTest.cpp render/image/PictureFileTest.cpp PROPERTIES
  COMPILE_DEFINITIONS BP_RENDER_FIXTURES="${CMAKE_CURRENT_SOURCE_DIR}/render/image/fixtures")
