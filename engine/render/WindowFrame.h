// What a window of any size shows around the game: the design area fitted into the window's
// pixels with its shape kept (centred, the rest letterboxed), the letterbox colour taken from
// the picture the scene lays over its whole area (the theme's background), and where a frame
// differs from the one before (a window draws only then, and only there). Pure functions and
// values, no SDL.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"

namespace engine {

// The design area's place in an output and the scale it is drawn at.
struct DesignFit {
    PixelRect area;
    float scaleX = 1;  // pixels per design point, across and up
    float scaleY = 1;
    // The pixels of the area (origin its top left) a design-space box may touch: its bounds
    // rounded outwards and one pixel more (a filtered edge), cut to the area.
    PixelRect pixelsOf(const Rect& box) const;
};

// The largest rectangle of the design's shape inside an output of outW x outH pixels, centred.
// An empty design or output answers the whole output at one pixel a point.
DesignFit fitDesignInto(const Size& design, int outW, int outH);

// The smallest upright box in design space that holds the quad's corners.
Rect boundsOf(const Quad& q);
// True for an upright quad that reaches every edge of the design area (a background).
bool coversDesign(const Quad& q, const Size& design);

// The colour the bars around the design area are filled with: the mean colour along the edges
// of the topmost opaque quad that covers the whole design area (the theme's background picture
// or colour), tinted as it is drawn; `fallback` when no quad covers it all.
Color4B letterboxColour(const DrawList& list, const Size& design, const Color4B& fallback);

// How a frame differs from the one before it: not at all, everywhere (nothing of the old one
// can be kept), or only inside some design-space boxes.
struct FrameChange {
    bool whole = false;
    // Where quads that differ were and are now (when not whole): the part of each that may
    // colour pixels (a picture's clear borders colour none). Outside these boxes both frames are
    // drawn by the same quads in the same order, so their pixels are the same.
    std::vector<Rect> areas;
    bool none() const { return !whole && areas.empty(); }
};

// Remembers the last frame drawn (its quads, textures, clear colour and target sizes) so that a
// window can skip drawing and presenting a frame that would look the same, or draw only the
// parts that changed.
class FrameMemo {
public:
    // How this frame differs from the one remembered, which it then replaces. The answer stays
    // valid until the next call.
    const FrameChange& compare(const DrawList& list, const Size& design, int outW, int outH, const Color4B& clear);
    // The next frame counts as changed everywhere whatever it holds (the window was exposed or
    // resized).
    void forget() { valid_ = false; }

private:
    struct Entry {
        Quad quad;
        std::uint64_t textureId = 0;  // a freed texture's address can come back for another one
        std::uint64_t revision = 0;   // a picture that changes in place (a glyph page) moves on
        Rect reach;                   // where it may colour pixels (its picture may be gone later)
        bool operator==(const Quad& q) const;
    };
    void findAreas(const DrawList& list);
    void remember(const DrawList& list);
    FrameChange change_;
    std::vector<Entry> quads_;
    Size design_;
    int outW_ = 0;
    int outH_ = 0;
    Color4B clear_;
    bool valid_ = false;
};

}  // namespace engine
