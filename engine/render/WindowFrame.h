// What a window of any size shows around the game: the design area fitted into the window's
// pixels with its shape kept (centred, the rest letterboxed), the letterbox colour taken from
// the picture the scene lays over its whole area (the theme's background), and whether a frame
// differs from the one before (a window draws only then). Pure functions and values, no SDL.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"

namespace engine {

// A rectangle of whole pixels, origin top left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool operator==(const PixelRect&) const = default;
};

// The largest rectangle of the design's shape inside an output of outW x outH pixels, centred.
// An empty design or output answers the whole output.
PixelRect fitDesignInto(const Size& design, int outW, int outH);

// The colour the bars around the design area are filled with: the mean colour along the edges
// of the topmost opaque quad that covers the whole design area (the theme's background picture
// or colour), tinted as it is drawn; `fallback` when no quad covers it all.
Color4B letterboxColour(const DrawList& list, const Size& design, const Color4B& fallback);

// Remembers the last frame drawn (its quads, textures, clear colour and target sizes) so that a
// window can skip drawing and presenting a frame that would look the same.
class FrameMemo {
public:
    // True when this frame differs from the one remembered, which it then replaces.
    bool changed(const DrawList& list, const Size& design, int outW, int outH, const Color4B& clear);
    // The next frame counts as changed whatever it holds (the window was exposed or resized).
    void forget() { valid_ = false; }

private:
    struct Entry {
        Quad quad;
        std::uint64_t textureId = 0;  // a freed texture's address can come back for another one
    };
    bool same(const DrawList& list) const;
    std::vector<Entry> quads_;
    Size design_;
    int outW_ = 0;
    int outH_ = 0;
    Color4B clear_;
    bool valid_ = false;
};

}  // namespace engine
