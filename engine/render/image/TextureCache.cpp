// The shared picture cache: each file decoded once, keyed by the path it resolved to, so that
// a change of the search order (a new language folder first) loads the new files by the same names.
#include "engine/render/image/TextureCache.h"

#include "engine/base/Log.h"
#include "engine/io/FileUtils.h"

namespace engine {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Texture* TextureCache::addImage(const std::string& fileName) {
    if (Texture* const* known = byName_.find(fileName)) return *known;
    Texture* texture = loadByPath(fileName);
    // A missing file is not remembered by name: if it turns up later it loads then.
    if (!texture->getPath().empty()) byName_.keep(fileName, texture);
    return texture;
}

Texture* TextureCache::loadByPath(const std::string& fileName) {
    const std::string resolved =
        fileName.empty() ? std::string() : FileUtils::getInstance().fullPathForFilename(fileName);
    // A missing file is cached under its name, so it is reported once and not searched for
    // again every frame; if it turns up later it resolves to a path and loads under that key.
    const std::string key = resolved.empty() ? "missing:" + fileName : resolved;
    auto found = textures_.find(key);
    if (found != textures_.end()) return found->second.get();

    Texture* texture = nullptr;
    if (!resolved.empty()) texture = Texture::decode(resolved, nullptr);
    if (!texture) {
        log("texture: cannot load %s", fileName.c_str());
        texture = Texture::makePlaceholder(64, 64, resolved);
    }
    // The cache adopts the creator's reference: it is the only owner until a node takes one.
    RefPtr<Texture> held(texture);
    texture->release();
    textures_.emplace(key, std::move(held));
    return texture;
}

void TextureCache::removeUnusedTextures() {
    byName_.clear();
    for (auto it = textures_.begin(); it != textures_.end();) {
        if (it->second->getReferenceCount() <= 1) {
            it = textures_.erase(it);
        } else {
            ++it;
        }
    }
}

void TextureCache::removeAllTextures() {
    byName_.clear();
    textures_.clear();
}

}  // namespace engine
