// A decoded picture in memory: width x height pixels, 32-bit RGBA, rows from the top.
// Textures are shared through reference counting; the renderer uploads them on first use.
// A picture read from a whole file knows its size at once and decodes its pixels when they
// are first asked for: a screen builds many sprites whose pictures it never draws (pressed
// buttons, hidden panels, and everything when nothing is drawn). It keeps the file's bytes, so
// that a renderer holding a copy elsewhere (the graphics card) may release the decoded pixels;
// they decode again when next asked for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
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
    // Valid until releasePixels is called.
    const std::vector<std::uint8_t>& getPixels() const {
        if (pixels_.empty() && !encoded_.empty()) decodeKeptFile();
        return pixels_;
    }
    // The resolved file the picture came from, or empty.
    const std::string& getPath() const { return path_; }
    bool isPlaceholder() const {
        if (!decoded_) decodeKeptFile();
        return placeholder_;
    }
    // Gives back the decoded pixels of a picture that can decode them again from its file's
    // bytes (a picture made in memory, or one that did not decode, keeps them): for a renderer
    // that has its own copy. The picture stays the same; its pixels return when next asked for.
    void releasePixels() const;
    // True while the decoded pixels are held.
    bool holdsPixels() const { return !pixels_.empty(); }
    // For a renderer that will want the pixels of a picture held only as its file's bytes in a
    // frame or two: starts decoding them on a worker thread (nothing when the pixels are held,
    // there is nothing to decode, or a decoding is under way). getPixels takes the result,
    // waiting for it if it must; the pixels are the ones a decoding on the spot gives.
    void decodeAhead() const;
    // Whether the picture is big enough to decode ahead (256 x 256 texels and more): a small
    // one decodes on the spot in well under a millisecond, and the workers' memory stays in the
    // big blocks the system takes back when they are freed.
    bool worthDecodingAhead() const { return static_cast<long>(width_) * height_ >= 256L * 256; }
    // False while a decoding started ahead is still running, after waiting for it to finish for
    // at most that long.
    bool pixelsReady(double waitSeconds = 0) const;
    // Drops a decoding started ahead (running or done) for pixels no longer wanted soon; they
    // decode again when next asked for.
    void forgetDecodingAhead() const { ahead_.reset(); }
    // The smallest rectangle holding every texel that is not wholly clear, found when the pixels
    // are first decoded (the whole picture until then, and always for a picture that changes in
    // place or holds nothing but clear texels): drawn or not, a quad changes no pixel outside
    // the part of it that shows this rectangle.
    PixelRect inkedArea() const;
    // A number unique to this texture for the life of the process (never reused).
    std::uint64_t getId() const { return id_; }

    // Pictures that change while in use (the glyph atlas's pages, which take new glyphs as texts
    // need them) count their changes; a renderer that keeps a copy sends the changed area again
    // when the count has moved on. Every other picture stays as it was made (revision 0).
    bool changesInPlace() const { return changesInPlace_; }
    std::uint64_t getRevision() const { return changes_.size(); }
    // The smallest rectangle that holds every change made after that revision (empty: none).
    PixelRect changedSince(std::uint64_t revision) const;

    // Called from every Texture's destructor; the renderer uses it to drop its upload.
    static void setDestroyHook(std::function<void(std::uint64_t id)> hook);

    ~Texture() override;

private:
    friend class TextureCache;
    friend class GlyphAtlas;
    // As the create functions, but the caller owns the one reference (nothing autoreleased),
    // so that a cache's reference is the only one from the start.
    static Texture* make(int width, int height, std::vector<std::uint8_t> rgba, std::string sourcePath);
    static Texture* makePlaceholder(int width, int height, std::string sourcePath);
    static Texture* decode(const std::string& path, std::string* error);
    // The pixels of a file's bytes; false (the reason in `error`) when they do not decode.
    static bool decodeBytes(const std::string& bytes, const std::string& path, int& width, int& height,
                            std::vector<std::uint8_t>& pixels, std::string* error);
    // Decodes the kept file (or takes what a decoding ahead made of it); a file that does not
    // decode after all becomes the checker, with one log line, and its bytes go.
    void decodeKeptFile() const;
    // Finds inkedArea in the pixels.
    void findInkedArea() const;
    // The pixels of a picture that changes in place, and the note of a change to them.
    std::uint8_t* writablePixels() { return pixels_.data(); }
    void noteChange(const PixelRect& area);

    Texture() = default;
    int width_ = 0;
    int height_ = 0;
    mutable std::vector<std::uint8_t> pixels_;
    mutable std::string encoded_;  // the file's bytes while the pixels can decode from them
    std::string path_;
    mutable bool placeholder_ = false;
    mutable bool decoded_ = true;  // false until a picture kept as its file's bytes first decodes
    mutable PixelRect inked_;      // empty until found
    mutable bool inkSearched_ = false;
    struct Decoding;
    mutable std::shared_ptr<Decoding> ahead_;  // shared with the worker decoding ahead
    std::uint64_t id_ = 0;
    bool changesInPlace_ = false;     // set once, by the maker of a picture that changes in place
    std::vector<PixelRect> changes_;  // changes_[i] made revision i + 1
};

}  // namespace engine
