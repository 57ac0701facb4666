# Sources of engine/render (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  render/Texture.cpp
  render/TextureCache.cpp
  render/FontCache.cpp
  render/Renderer.cpp
  render/RenderTexture.cpp
)
