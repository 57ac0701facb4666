// What opaque quads drawn later hide of the quads under them. An upright quad drawn at full
// opacity replaces every pixel whose sample comes only from its picture's opaque inside (a solid
// quad: all of it), whatever was there; so the quads under it (and the clear, or a kept copy)
// need not draw those pixels. They are drawn only in the parts that show, a few rectangles, or
// not at all, and the frame is the same. The hidden pixels are found with room to spare: a pixel
// round the hiding quad's edge and a texel inside its picture's opaque inside, so that neither
// linear filtering nor the rounding of edges and texture coordinates can reach past it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

class DrawList;
class Texture;
struct DesignFit;
struct Quad;

class HiddenParts {
public:
    // A picture as the card holds it: its size in texels and its opaque inside (empty: none).
    struct Picture {
        int width = 0, height = 0;
        PixelRect opaqueInside;
    };
    // The picture a quad draws as the card holds it; an empty one when the card does not.
    using PictureOf = std::function<Picture(const Texture&)>;

    // Finds the quads from `first` up to `end` that hide others, in the pixels of the clip, the
    // design area's top left at left, top of what is drawn into.
    void find(const DrawList& list, const DesignFit& fit, const PixelRect& clip, float left, float top,
              std::size_t first, std::size_t end, const PictureOf& pictureOf);
    // Nothing hides anything.
    void forget() { hiders_.clear(); }

    // The parts of `rect` (pixels of what is drawn into, inside the clip) that no quad from
    // `from` on hides: none when all of it is hidden, `rect` itself when too little of it is to
    // be worth drawing in parts, else at most a few rectangles.
    const std::vector<PixelRect>& shown(const PixelRect& rect, std::size_t from);

    // The pixels an upright quad at full opacity hides when drawn with those screen edges (left,
    // right, top and bottom, in pixels): empty when it hides none. For the picture's opaque
    // inside; a solid quad passes none.
    static PixelRect hiddenBy(const Quad& q, float x0, float x1, float yTop, float yBottom, const Picture* picture);

private:
    struct Hider {
        std::size_t index;
        PixelRect rect;
    };
    struct Reach {
        std::int64_t hidden;  // of the rectangle asked about
        PixelRect rect;
    };
    std::vector<Hider> hiders_;  // in drawing order
    std::vector<Reach> reaching_;
    std::vector<PixelRect> shown_, cut_;
};

}  // namespace engine
