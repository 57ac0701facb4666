// Pictures (PNG, JPEG) loaded once by file name through the search order and shared.
#pragma once

#include <cstddef>
#include <map>
#include <string>

#include "engine/base/Ref.h"
#include "engine/io/SearchOrderCache.h"
#include "engine/render/image/Texture.h"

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
    Texture* loadByPath(const std::string& fileName);

    std::map<std::string, RefPtr<Texture>> textures_;  // by resolved path (or name if missing)
    // Names already resolved to a loaded file: a sprite's picture is asked for by name many
    // times a game, and the path a name resolves to only changes with the search order.
    SearchOrderCache<Texture*> byName_;
};

}  // namespace engine
