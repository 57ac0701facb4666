// A decoded picture in memory: width x height pixels, 32-bit RGBA, rows from the top.
// Textures are shared through reference counting; the renderer uploads them on first use.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/base/Ref.h"

namespace engine {

class Texture : public Ref {
public:
    // Takes the pixels (size width*height, each 0xAABBGGRR in memory order R,G,B,A).
    static Texture* createWithPixels(int width, int height, std::vector<std::uint8_t> rgba,
                                     std::string sourcePath = {});
    // A visible stand-in for a broken picture (a magenta and white checker of the given size).
    static Texture* createPlaceholder(int width = 64, int height = 64, std::string sourcePath = {});
    // Decodes a PNG or JPEG file (a full path); null when it cannot be read or decoded
    // (the reason goes to `error` when given).
    static Texture* createWithFile(const std::string& path, std::string* error = nullptr);

    // Writes the pixels as a PNG with alpha; false (and one log line) when it cannot.
    bool saveToPng(const std::string& path) const;

    int getWidth() const { return width_; }
    int getHeight() const { return height_; }
    const std::vector<std::uint8_t>& getPixels() const { return pixels_; }
    // The resolved file the picture came from, or empty.
    const std::string& getPath() const { return path_; }
    bool isPlaceholder() const { return placeholder_; }
    // A number unique to this texture for the life of the process (never reused).
    std::uint64_t getId() const { return id_; }

    // Called from every Texture's destructor; the renderer uses it to drop its upload.
    static void setDestroyHook(std::function<void(std::uint64_t id)> hook);

    ~Texture() override;

private:
    friend class TextureCache;
    friend class FontCache;
    // As the create functions, but the caller owns the one reference (nothing autoreleased),
    // so that a cache's reference is the only one from the start.
    static Texture* make(int width, int height, std::vector<std::uint8_t> rgba, std::string sourcePath);
    static Texture* makePlaceholder(int width, int height, std::string sourcePath);
    static Texture* decode(const std::string& path, std::string* error);

    Texture() = default;
    int width_ = 0;
    int height_ = 0;
    std::vector<std::uint8_t> pixels_;
    std::string path_;
    bool placeholder_ = false;
    std::uint64_t id_ = 0;
};

}  // namespace engine
