// The parts of a frame to draw again, as a few pixel rectangles: a rectangle that overlaps or
// touches another joins it, past a handful the two whose union wastes least join, and once they
// cover most of the frame the whole frame is one (every rectangle costs a pass over the quads).
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/WindowFrame.h"

namespace engine {

class DirtyRects {
public:
    // A frame of width x height pixels; at most `most` rectangles.
    DirtyRects(int width, int height, std::size_t most = 6);
    // Adds a rectangle (cut to the frame; an empty one is nothing).
    void add(PixelRect r);
    void addWholeFrame();
    const std::vector<PixelRect>& rects() const { return rects_; }
    bool wholeFrame() const;
    std::int64_t area() const;

private:
    void absorbTouching(PixelRect r);
    void joinCheapestPair();
    int width_;
    int height_;
    std::size_t most_;
    std::vector<PixelRect> rects_;
};

}  // namespace engine
