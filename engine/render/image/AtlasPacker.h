// Places rectangles on one atlas page in rows ("shelves"): each picture goes on the shelf whose
// height wastes least, or opens a new shelf under the last one. Pure bookkeeping, no pixels: the
// GPU renderer keeps one packer per atlas texture and forgets a page's places all at once when
// nothing on it is used any more.
#pragma once

#include <optional>
#include <vector>

namespace engine {

struct AtlasSpot {
    int x = 0;
    int y = 0;
};

class AtlasPacker {
public:
    AtlasPacker(int width, int height);

    // The top-left corner of a free w x h area, or nothing when the page has no room (or the
    // size is empty or larger than the page).
    std::optional<AtlasSpot> insert(int w, int h);
    // Forgets every place (the page is empty again).
    void reset();

    int width() const { return width_; }
    int height() const { return height_; }

private:
    struct Shelf {
        int y = 0;
        int height = 0;
        int usedWidth = 0;
    };
    int width_;
    int height_;
    int nextShelfY_ = 0;
    std::vector<Shelf> shelves_;
};

}  // namespace engine
