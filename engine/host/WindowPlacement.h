// The desktop window's geometry, apart from SDL: the size it opens at, and where a point of the
// window lands on the game's frame once the design area has been fitted into the window's pixels
// (a high-DPI window has more pixels than points; the bars around the design area are no frame).
#pragma once

#include "engine/base/Geometry.h"
#include "engine/render/WindowFrame.h"

namespace engine {

struct WindowSize {
    int w = 0;
    int h = 0;
    bool operator==(const WindowSize&) const = default;
};

// The window's first size in points: the size asked for when there is one; else the frame's,
// scaled down with its shape kept when it would not fit the screen's usable area (at most 90 %
// of its height and of its width). A screen of unknown size (0) leaves the frame's size.
WindowSize initialWindowSize(const Size& frame, const WindowSize& asked, const WindowSize& screen);

// A window point (points, origin top left) on the frame (frame pixels, origin top left),
// through the design area drawn at `content` (drawable pixels). Points in the bars map outside
// the frame.
Vec2 windowPointToFrame(const Vec2& point, const WindowSize& windowPoints, const WindowSize& drawablePixels,
                        const PixelRect& content, const Size& frame);

}  // namespace engine
