// Shelf packing for atlas pages.
#include "engine/render/image/AtlasPacker.h"

#include <algorithm>

namespace engine {

namespace {

// Shelf heights are rounded up so that texts of nearly the same height share a shelf.
constexpr int kShelfStep = 4;

int roundedUp(int h) { return (h + kShelfStep - 1) / kShelfStep * kShelfStep; }

}  // namespace

AtlasPacker::AtlasPacker(int width, int height) : width_(width), height_(height) {}

std::optional<AtlasSpot> AtlasPacker::insert(int w, int h) {
    if (w <= 0 || h <= 0 || w > width_ || h > height_) return std::nullopt;
    Shelf* best = nullptr;
    for (Shelf& shelf : shelves_) {
        if (shelf.height < h || shelf.usedWidth + w > width_) continue;
        // A shelf much taller than the picture would waste its height on every later neighbour.
        if (shelf.height > 2 * h + kShelfStep) continue;
        if (!best || shelf.height < best->height) best = &shelf;
    }
    if (!best) {
        const int shelfHeight = std::min(roundedUp(h), height_);
        if (nextShelfY_ + shelfHeight > height_) return std::nullopt;
        shelves_.push_back(Shelf{nextShelfY_, shelfHeight, 0});
        nextShelfY_ += shelfHeight;
        best = &shelves_.back();
    }
    const AtlasSpot spot{best->usedWidth, best->y};
    best->usedWidth += w;
    return spot;
}

void AtlasPacker::reset() {
    shelves_.clear();
    nextShelfY_ = 0;
}

}  // namespace engine
