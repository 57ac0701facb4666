// Turns a DrawList into pixels. Off-screen targets (headless, tests, `shot`, render to texture)
// are drawn by our own rasteriser into a 32-bit RGBA buffer. A window is drawn on the graphics
// card when SDL has an accelerated renderer for it (atlases, batches, linear filtering), else by
// our rasteriser into a frame that is uploaded once per frame; either way the design area keeps
// its shape and is centred, the rest letterboxed in the background's colour, and an unchanged
// frame is not drawn again. SDL's software geometry survives as an off-screen path for
// comparison. Design coordinates (origin bottom left) map onto the design area of the target.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/DrawList.h"
#include "engine/render/WindowFrame.h"

namespace engine {

// What drawing one frame took on the graphics side.
struct FrameStats {
    int quads = 0;
    int drawCalls = 0;             // geometry calls handed to the graphics driver
    int textureSwitches = 0;       // times a call used another texture than the one before
    int uploads = 0;               // pictures copied to the graphics side during the frame
    std::int64_t pixelsDrawn = 0;  // pixels of the design area drawn again (the rest was kept)
    std::int64_t pixelsShown = 0;  // pixels of the output sent to the screen when presented
    int quadsCopied = 0;           // quads at the start drawn as one copy kept from frames before
    // Pixels of quads (and of the clear or the kept copy under them) not drawn because opaque
    // quads drawn later hide them.
    std::int64_t pixelsLeftOut = 0;
};

// How a window is drawn: on the graphics card when an accelerated renderer exists (else our
// rasteriser, with one log line saying so), or always with our rasteriser.
enum class WindowDrawing { Best, Software };

class Renderer {
public:
    // Null (with one log line) for an empty or absurd size.
    static std::unique_ptr<Renderer> createOffscreen(int widthPixels, int heightPixels);
    // Off screen, but through SDL's software renderer: the drawing code of a window, without
    // one (for tests of that path and for comparisons). Null (with one log line) on failure.
    static std::unique_ptr<Renderer> createOffscreenThroughSdl(int widthPixels, int heightPixels);
    // sdlWindow is an SDL_Window*; kept opaque so that no SDL header leaks out. pixelWidth and
    // pixelHeight answer the window's drawable size in pixels; readPixels answers the last frame.
    // The log says which way the window is drawn.
    static std::unique_ptr<Renderer> createForWindow(void* sdlWindow, WindowDrawing drawing = WindowDrawing::Best);
    // Off screen on the graphics card: a hidden window's accelerated renderer drawing into a
    // texture of that size (SDL's video must be started). Null, with one log line, when there is
    // no accelerated renderer.
    static std::unique_ptr<Renderer> createOffscreenOnGpu(int widthPixels, int heightPixels);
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
    // Where the design area was drawn in the target; windows letterbox the rest.
    virtual PixelRect contentRect() const { return PixelRect{0, 0, pixelWidth(), pixelHeight()}; }
    // False when the last render found the frame unchanged and drew nothing (windows only).
    virtual bool drewLastFrame() const { return true; }
    // The next render draws even an unchanged frame (after an expose, before a screenshot).
    virtual void invalidate() {}
    // Whether what lies under a modal layer may be drawn from one copy kept from frames before
    // (on by default where a renderer can; off, every quad of every frame is drawn).
    virtual void keepLayersUnderVeils(bool /*keep*/) {}
    // Whether what opaque quads drawn later hide is left out of the quads under them (on by
    // default where a renderer can; off, every quad is drawn whole).
    virtual void leaveOutHiddenParts(bool /*leaveOut*/) {}
    virtual FrameStats lastFrameStats() const { return {}; }
    // "graphics card" or "software rasteriser".
    virtual const char* pathName() const { return "software rasteriser"; }
};

}  // namespace engine
