# Tests of engine/render/gpu's parts that need no graphics card (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  render/gpu/UploadPixelsTest.cpp
  render/gpu/OpaqueInsideTest.cpp
  render/gpu/HiddenPartsTest.cpp
)
