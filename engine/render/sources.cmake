# Sources of engine/render (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  render/PictureFile.cpp
  render/PngFile.cpp
  render/Texture.cpp
  render/DecodeQueue.cpp
  render/TextureCache.cpp
  render/GlyphAtlas.cpp
  render/FontCache.cpp
  render/AtlasPacker.cpp
  render/UploadHolder.cpp
  render/UploadBudget.cpp
  render/WindowFrame.cpp
  render/DirtyRects.cpp
  render/PartialPresent.cpp
  render/SoftwareRenderer.cpp
  render/GpuRenderer.cpp
  render/Renderer.cpp
  render/RenderTexture.cpp
)
