// Pictures (PNG, JPEG) loaded once by file name through the search order and shared.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/render/Texture.h"

namespace engine {

class TextureCache {
public:
    static TextureCache& getInstance();

    // The texture for a file name (resolved through FileUtils' search order). A file that is
    // missing or cannot be decoded is one log line and a placeholder texture, never null.
    // The cache holds one reference; the answer is valid while the cache or a node holds it.
    Texture* addImage(const std::string& fileName);
    // Drops every cached texture that no node uses any more.
    void removeUnusedTextures();
    void removeAllTextures();
    // The number of cached textures.
    std::size_t getTextureCount() const { return textures_.size(); }

private:
    std::map<std::string, RefPtr<Texture>> textures_;  // by resolved path (or name if missing)
};

}  // namespace engine
