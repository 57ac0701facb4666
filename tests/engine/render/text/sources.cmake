# Tests of engine/render/text (paths relative to tests/engine/).
list(APPEND ENGINE_TEST_SOURCES
  render/text/FontCacheTest.cpp
  render/text/GlyphAtlasTest.cpp
)
