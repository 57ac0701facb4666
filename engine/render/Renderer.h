// Turns a DrawList into pixels. Every target is drawn by our own rasteriser, which needs no
// display and is several times faster than SDL's software geometry: an off-screen 32-bit RGBA
// target (headless, tests, render to texture) directly, a window into a frame of its pixel size
// that is uploaded once per frame to one streaming texture and shown 1:1 (so a high-DPI window
// is drawn at its full density). SDL's textured geometry survives only as an off-screen path for
// comparison. Design coordinates (origin bottom left) are mapped onto the whole target.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"

namespace engine {

class Renderer {
public:
    // Null (with one log line) for an empty or absurd size.
    static std::unique_ptr<Renderer> createOffscreen(int widthPixels, int heightPixels);
    // Off screen, but through SDL's software renderer: the drawing code of a window, without
    // one (for tests of that path and for comparisons). Null (with one log line) on failure.
    static std::unique_ptr<Renderer> createOffscreenThroughSdl(int widthPixels, int heightPixels);
    // sdlWindow is an SDL_Window*; kept opaque so that no SDL header leaks out. pixelWidth and
    // pixelHeight answer the window's drawable size in pixels; readPixels answers the last frame.
    static std::unique_ptr<Renderer> createForWindow(void* sdlWindow);
    virtual ~Renderer() = default;

    // The design-space rectangle that fills the target (origin bottom left).
    virtual void setDesignViewport(const Size& designSize) = 0;
    // Clears to the colour and draws the quads in order.
    virtual void render(const DrawList& list, const Color4B& clearColor) = 0;
    // Shows what was rendered (windows only; off-screen targets ignore it).
    virtual void present() = 0;
    // The pixels last rendered, rows from the top, RGBA.
    virtual bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) = 0;
    // Writes the pixels last rendered as a PNG with alpha; false (and one log line) on failure.
    virtual bool savePng(const std::string& path) = 0;
    virtual int pixelWidth() const = 0;
    virtual int pixelHeight() const = 0;
};

}  // namespace engine
