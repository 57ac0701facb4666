# Sources of engine/render/image: pictures, their files, the cache and decoding (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  render/image/PictureFile.cpp
  render/image/PngFile.cpp
  render/image/Texture.cpp
  render/image/DecodeQueue.cpp
  render/image/TextureCache.cpp
  render/image/AtlasPacker.cpp
)
