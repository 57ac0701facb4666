// The desktop window's first size and its point mapping.
#include "engine/host/WindowPlacement.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Applied to the screen's height and width alike in initialWindowSize, so the tighter of the two
// sets the size.
constexpr double kLargestShareOfScreen = 0.9;

}  // namespace

WindowSize initialWindowSize(const Size& frame, const WindowSize& asked, const WindowSize& screen) {
    if (asked.w > 0 && asked.h > 0) return asked;
    const int frameW = std::max(1, static_cast<int>(std::lround(frame.width)));
    const int frameH = std::max(1, static_cast<int>(std::lround(frame.height)));
    if (screen.w <= 0 || screen.h <= 0) return WindowSize{frameW, frameH};
    // The 1.0 keeps a small frame from being enlarged. An 800x1600 frame on a 2000x1000 screen
    // gives 0.5625 by height and 2.25 by width, so the window opens at 450x900.
    const double scale =
        std::min({1.0, kLargestShareOfScreen * screen.h / frameH, kLargestShareOfScreen * screen.w / frameW});
    return WindowSize{std::max(1, static_cast<int>(std::floor(frameW * scale))),
                      std::max(1, static_cast<int>(std::floor(frameH * scale)))};
}

// Works in two steps, points to drawable pixels and then pixels inside `content` to frame units.
// With 500 points over 1000 pixels, content.x 100, content.w 800 and a frame 400 wide, x 250
// becomes pixel 500, then 400 inside the content, then 200 on the frame.
Vec2 windowPointToFrame(const Vec2& point, const WindowSize& windowPoints, const WindowSize& drawablePixels,
                        const PixelRect& content, const Size& frame) {
    const float toPixelsX = static_cast<float>(drawablePixels.w) / static_cast<float>(std::max(windowPoints.w, 1));
    const float toPixelsY = static_cast<float>(drawablePixels.h) / static_cast<float>(std::max(windowPoints.h, 1));
    const float px = point.x * toPixelsX - static_cast<float>(content.x);
    const float py = point.y * toPixelsY - static_cast<float>(content.y);
    return Vec2(px * frame.width / static_cast<float>(std::max(content.w, 1)),
                py * frame.height / static_cast<float>(std::max(content.h, 1)));
}

}  // namespace engine
