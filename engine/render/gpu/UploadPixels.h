// Pictures as they go up to the graphics card: premultiplied by their alpha, reduced by 2^level
// (a box filter) when they are drawn that much smaller, and framed by a copy of their border on
// an atlas page. The buffers are as big as the biggest picture sent (the background) and are
// given back once a frame has sent what it had to.
#pragma once

#include <SDL_blendmode.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class Texture;

// A channel multiplied by an alpha, both 0..255, rounded.
inline std::uint8_t premultipliedChannel(std::uint32_t c, std::uint32_t a) {
    return static_cast<std::uint8_t>((c * a + 127) / 255);
}

// Premultiplied "over": the colour has been multiplied by its alpha before it is blended.
SDL_BlendMode premultipliedOver();

class UploadPixels {
public:
    // The picture premultiplied and reduced by 2^level into pixels(); answers its size there.
    std::pair<int, int> prepare(const Texture& texture, int level);
    // What prepare made, rows from the top, and whether every texel of it is opaque.
    const std::vector<std::uint8_t>& pixels() const { return reduced_; }
    bool opaque() const { return opaque_; }
    // The texels of an area of the picture at full size, premultiplied, rows from the top.
    const std::uint8_t* premultipliedArea(const Texture& texture, const PixelRect& area);
    // pixels() (w x h) framed by `padding` copies of its border on every side.
    const std::uint8_t* padded(int w, int h, int padding);
    // Gives the buffers back (nothing needs them until the next picture goes up).
    void release();

private:
    // prepare at level 1 into reduced_ (sized already).
    void reduceByTwo(const std::uint8_t* src, int w, int h);

    std::vector<std::uint8_t> reduced_;
    std::vector<std::uint8_t> scratch_;
    bool opaque_ = false;
};

}  // namespace engine
