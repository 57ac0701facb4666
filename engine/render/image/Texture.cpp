// Decoded pictures: RGBA8 pixels from PNG/JPEG files through SDL_image, the placeholder checker
// shown for broken pictures, and PNG writing.
#include "engine/render/image/Texture.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/image/DecodeQueue.h"
#include "engine/render/image/PictureFile.h"
#include "engine/render/image/PngFile.h"

namespace engine {

namespace {

std::atomic<std::uint64_t> gNextId{1};

// A JPEG cut short still decodes: the decoder pads the rows it never got with grey and says
// nothing. A file that stops before the end-of-image marker after its last scan is refused
// here, so it gets the placeholder and the log line like any other broken picture. Bytes that
// are not a JPEG pass (the decoder judges them).
bool jpegCutShort(const std::string& bytes) {
    if (bytes.size() < 2 || static_cast<unsigned char>(bytes[0]) != 0xFF ||
        static_cast<unsigned char>(bytes[1]) != 0xD8) {
        return false;
    }
    const std::size_t scan = bytes.rfind("\xFF\xDA");
    return scan == std::string::npos || bytes.find("\xFF\xD9", scan) == std::string::npos;
}

// Never destroyed, as pictures may outlive every static at the process's exit.
std::function<void(std::uint64_t)>& destroyHook() {
    static auto* hook = new std::function<void(std::uint64_t)>();
    return *hook;
}

// The checker's squares are a quarter of the smaller side (at least one pixel) so that the
// stand-in reads as a checker at any size.
constexpr std::uint8_t kMagenta[4] = {255, 0, 255, 255};
constexpr std::uint8_t kWhite[4] = {255, 255, 255, 255};

}  // namespace

Texture* Texture::make(int width, int height, std::vector<std::uint8_t> rgba, std::string sourcePath) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        // A picture whose pixels do not match its size would be read past its end when drawn.
        log("texture: bad pixel data %dx%d (%zu bytes) for %s", width, height, rgba.size(),
            sourcePath.empty() ? "<memory>" : sourcePath.c_str());
        return makePlaceholder(width > 0 ? width : 64, height > 0 ? height : 64, std::move(sourcePath));
    }
    auto* texture = new Texture();
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_ = std::move(rgba);
    texture->path_ = std::move(sourcePath);
    texture->id_ = gNextId.fetch_add(1);
    return texture;
}

Texture* Texture::makePlaceholder(int width, int height, std::string sourcePath) {
    if (width <= 0) width = 64;
    if (height <= 0) height = 64;
    int cell = std::min(width, height) / 4;
    if (cell < 1) cell = 1;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* c = ((x / cell + y / cell) % 2 == 0) ? kMagenta : kWhite;
            std::memcpy(&pixels[(static_cast<std::size_t>(y) * width + x) * 4], c, 4);
        }
    }
    auto* texture = new Texture();
    texture->width_ = width;
    texture->height_ = height;
    texture->pixels_ = std::move(pixels);
    texture->path_ = std::move(sourcePath);
    texture->placeholder_ = true;
    texture->id_ = gNextId.fetch_add(1);
    return texture;
}

Texture* Texture::decode(const std::string& path, std::string* error) {
    if (path.empty()) {
        if (error) *error = "no file";
        return nullptr;
    }
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if ((!in.good() && !in.eof()) || bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        if (error) *error = "cannot read the file";
        return nullptr;
    }
    if (jpegCutShort(bytes)) {
        if (error) *error = "truncated JPEG (no end-of-image marker)";
        return nullptr;
    }
    if (const std::optional<PictureSize> size = wholePictureSize(bytes)) {
        auto* texture = new Texture();
        texture->width_ = size->width;
        texture->height_ = size->height;
        texture->encoded_ = std::move(bytes);
        texture->decoded_ = false;
        texture->path_ = path;
        texture->id_ = gNextId.fetch_add(1);
        return texture;
    }
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
    if (!decodeBytes(bytes, path, w, h, pixels, error)) return nullptr;
    return make(w, h, std::move(pixels), path);
}

bool Texture::decodeBytes(const std::string& bytes, const std::string& path, int& width, int& height,
                          std::vector<std::uint8_t>& pixels, std::string* error) {
    const std::size_t dot = path.rfind('.');
    const std::string type = dot == std::string::npos ? std::string() : path.substr(dot + 1);
    SDL_Surface* loaded = IMG_LoadTyped_RW(SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size())), 1,
                                           type.empty() ? nullptr : type.c_str());
    if (!loaded) {
        if (error) *error = IMG_GetError();
        return false;
    }
    width = loaded->w;
    height = loaded->h;
    if (width <= 0 || height <= 0) {
        SDL_FreeSurface(loaded);
        if (error) *error = "empty picture";
        return false;
    }
    pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    // RGBA32 is R,G,B,A in memory order whatever the machine's byte order. Plain pixels convert
    // straight into ours (a big picture is then in memory twice at most, not three times);
    // palettes and colour keys take SDL's surface conversion, which knows them.
    const bool plain = loaded->format->palette == nullptr && !SDL_HasColorKey(loaded);
    if (plain && SDL_LockSurface(loaded) == 0) {
        const int converted = SDL_ConvertPixels(width, height, loaded->format->format, loaded->pixels, loaded->pitch,
                                                SDL_PIXELFORMAT_RGBA32, pixels.data(), width * 4);
        SDL_UnlockSurface(loaded);
        SDL_FreeSurface(loaded);
        if (converted != 0) {
            if (error) *error = SDL_GetError();
            return false;
        }
        return true;
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (!rgba) {
        if (error) *error = SDL_GetError();
        return false;
    }
    SDL_LockSurface(rgba);
    const auto* src = static_cast<const std::uint8_t*>(rgba->pixels);
    for (int y = 0; y < height; ++y) {
        std::memcpy(&pixels[static_cast<std::size_t>(y) * width * 4], src + static_cast<std::size_t>(y) * rgba->pitch,
                    static_cast<std::size_t>(width) * 4);
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return true;
}

// A decoding ahead: the worker fills it in and says when it is done.
struct Texture::Decoding {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool ok = false;
    int width = 0, height = 0;
    std::vector<std::uint8_t> pixels;
    std::string error;
};

void Texture::decodeAhead() const {
    if (ahead_ || !pixels_.empty() || encoded_.empty()) return;
    ahead_ = std::make_shared<Decoding>();
    // The worker has its own copy of the bytes: the picture may go before it is done.
    DecodeQueue::post([decoding = ahead_, bytes = encoded_, path = path_] {
#ifdef __EMSCRIPTEN__
        // A page's one thread decoded the picture itself already (or dropped it): no one waits.
        if (decoding.use_count() == 1) return;
#endif
        int w = 0, h = 0;
        std::vector<std::uint8_t> pixels;
        std::string error;
        const bool ok = decodeBytes(bytes, path, w, h, pixels, &error);
        std::lock_guard<std::mutex> hold(decoding->lock);
        decoding->ok = ok;
        decoding->width = w;
        decoding->height = h;
        decoding->pixels = std::move(pixels);
        decoding->error = std::move(error);
        decoding->done = true;
        decoding->finished.notify_all();
    });
}

bool Texture::pixelsReady(double waitSeconds) const {
    if (!ahead_) return true;
    std::unique_lock<std::mutex> hold(ahead_->lock);
    const auto done = [this] { return ahead_->done; };
#ifdef __EMSCRIPTEN__
    // A page has one thread: the job cannot finish while this waits.
    waitSeconds = 0;
#endif
    if (waitSeconds <= 0) return done();
    return ahead_->finished.wait_for(hold, std::chrono::duration<double>(waitSeconds), done);
}

void Texture::decodeKeptFile() const {
    decoded_ = true;
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels;
    std::string error;
    bool ok = false;
#ifdef __EMSCRIPTEN__
    // A page has one thread: a job that has not run yet cannot finish while this waits, so the
    // picture decodes here and the job, finding no one waiting, does nothing.
    if (ahead_ && !ahead_->done) ahead_.reset();
#endif
    if (ahead_) {
        std::unique_lock<std::mutex> hold(ahead_->lock);
        ahead_->finished.wait(hold, [this] { return ahead_->done; });
        ok = ahead_->ok;
        w = ahead_->width;
        h = ahead_->height;
        pixels = std::move(ahead_->pixels);
        error = std::move(ahead_->error);
        hold.unlock();
        ahead_.reset();
    } else {
        ok = decodeBytes(encoded_, path_, w, h, pixels, &error);
    }
    if (ok && w == width_ && h == height_) {
        pixels_ = std::move(pixels);
        if (!inkSearched_) findInkedArea();
        return;
    }
    log("texture: cannot load %s (%s)", path_.c_str(),
        error.empty() ? "its size is not what its header says" : error.c_str());
    std::string().swap(encoded_);
    Texture* checker = makePlaceholder(width_, height_, path_);
    pixels_ = std::move(checker->pixels_);
    placeholder_ = true;
    checker->release();
}

void Texture::findInkedArea() const {
    // From each side inwards to the first texel that is not clear: an opaque picture is found
    // at once, a picture with clear borders after its borders.
    inkSearched_ = true;
    const int w = width_, h = height_;
    if (w <= 0 || h <= 0 || pixels_.size() != static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4) return;
    const auto inked = [&](int x, int y) {
        return pixels_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4 +
                       3] != 0;
    };
    const auto rowInked = [&](int y) {
        for (int x = 0; x < w; ++x) {
            if (inked(x, y)) return true;
        }
        return false;
    };
    int top = 0;
    while (top < h && !rowInked(top)) ++top;
    if (top == h) return;  // nothing but clear texels
    int bottom = h - 1;
    while (!rowInked(bottom)) --bottom;
    const auto columnInked = [&](int x) {
        for (int y = top; y <= bottom; ++y) {
            if (inked(x, y)) return true;
        }
        return false;
    };
    int left = 0;
    while (!columnInked(left)) ++left;
    int right = w - 1;
    while (!columnInked(right)) --right;
    inked_ = PixelRect{left, top, right - left + 1, bottom - top + 1};
}

PixelRect Texture::inkedArea() const {
    if (changesInPlace_) return PixelRect{0, 0, width_, height_};
    // A picture made in memory keeps its pixels: looked for on first asking.
    if (!inkSearched_ && holdsPixels()) findInkedArea();
    return inked_.empty() ? PixelRect{0, 0, width_, height_} : inked_;
}

void Texture::releasePixels() const {
    if (encoded_.empty()) return;
    std::vector<std::uint8_t>().swap(pixels_);
}

Texture* Texture::createWithPixels(int width, int height, std::vector<std::uint8_t> rgba, std::string sourcePath) {
    Texture* texture = make(width, height, std::move(rgba), std::move(sourcePath));
    texture->autorelease();
    return texture;
}

Texture* Texture::createPlaceholder(int width, int height, std::string sourcePath) {
    Texture* texture = makePlaceholder(width, height, std::move(sourcePath));
    texture->autorelease();
    return texture;
}

Texture* Texture::createWithFile(const std::string& path, std::string* error) {
    Texture* texture = decode(path, error);
    if (texture) texture->autorelease();
    return texture;
}

bool Texture::saveToPng(const std::string& path) const {
    return writePngFile(path, getPixels().data(), width_, height_, "texture");
}

void Texture::setDestroyHook(std::function<void(std::uint64_t id)> hook) { destroyHook() = std::move(hook); }

PixelRect Texture::changedSince(std::uint64_t revision) const {
    PixelRect all;
    for (std::size_t i = static_cast<std::size_t>(std::min<std::uint64_t>(revision, changes_.size()));
         i < changes_.size(); ++i) {
        const PixelRect& c = changes_[i];
        if (all.empty()) {
            all = c;
            continue;
        }
        const int right = std::max(all.x + all.w, c.x + c.w), bottom = std::max(all.y + all.h, c.y + c.h);
        all.x = std::min(all.x, c.x);
        all.y = std::min(all.y, c.y);
        all.w = right - all.x;
        all.h = bottom - all.y;
    }
    return all;
}

void Texture::noteChange(const PixelRect& area) { changes_.push_back(area); }

Texture::~Texture() {
    if (destroyHook()) destroyHook()(id_);
}

}  // namespace engine
