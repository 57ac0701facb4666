# Sources of engine/render (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  render/PngFile.cpp
  render/Texture.cpp
  render/TextureCache.cpp
  render/FontCache.cpp
  render/SoftwareRenderer.cpp
  render/Renderer.cpp
  render/RenderTexture.cpp
)
