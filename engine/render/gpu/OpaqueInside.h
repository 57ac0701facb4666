// The opaque inside of a picture: the largest rectangle of it whose texels are all opaque, found
// once when the picture goes up to the card, so that what a quad drawing it hides can be left out.
#pragma once

#include <cstdint>

#include "engine/base/Geometry.h"

namespace engine {

// The largest rectangle of the RGBA picture (w x h, rows from the top) in which every texel has
// alpha 255, made of blocks of `block` x `block` texels (the blocks at the right and bottom
// edges may be smaller): a search by blocks is as good for leaving out what a picture hides, and
// far cheaper on a big one. Empty when there is none.
PixelRect largestOpaqueRect(const std::uint8_t* rgba, int w, int h, int block = 4);

}  // namespace engine
