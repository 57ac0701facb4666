# Sources of engine/render/text: fonts and the glyph pages (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  render/text/GlyphAtlas.cpp
  render/text/FontCache.cpp
)
