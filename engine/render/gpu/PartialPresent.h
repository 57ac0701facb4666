// Shows only some rectangles of a window's back buffer and leaves the back buffer as it is, where
// the window's OpenGL driver can (GLX's copy-sub-buffer): a frame that changed in a few places is
// then drawn again and shown only there, with no kept copy of the frame to draw into and copy out
// whole, and nothing else sent to the screen. On a software card that is most of what an idle,
// gently animated screen costs.
#pragma once

#include <memory>
#include <vector>

#include "engine/base/Geometry.h"

struct SDL_Renderer;
struct SDL_Window;

namespace engine {

class PartialPresent {
public:
    // Null unless the renderer draws with OpenGL through GLX into this window and the driver
    // copies part of a back buffer to the window.
    static std::unique_ptr<PartialPresent> find(SDL_Renderer* renderer, SDL_Window* window);
    ~PartialPresent();

    // Sends what the renderer was asked to draw, then shows these rectangles of the back buffer
    // (pixels, origin the top left, of an output `outputHeight` high). False when the window's
    // context is not the current one (nothing shown; the caller presents whole).
    bool show(const std::vector<PixelRect>& rects, int outputHeight);
    // False once the X server has refused a part shown (a window whose size the driver and the
    // server see differently, as after full screen without a window manager): the caller then
    // drops this object and shows frames whole. The refusal is logged once, and it does not end
    // the process as an X error otherwise would.
    bool usable() const;

private:
    using CopySubBuffer = void (*)(void* display, unsigned long drawable, int x, int y, int w, int h);
    using CurrentDisplay = void* (*)();
    using CurrentDrawable = unsigned long (*)();
    PartialPresent(SDL_Renderer* renderer, SDL_Window* window, CopySubBuffer copy, CurrentDisplay display,
                   CurrentDrawable drawable);

    SDL_Renderer* renderer_;
    SDL_Window* window_;
    CopySubBuffer copy_;
    CurrentDisplay display_;
    CurrentDrawable drawable_;
    mutable bool refusalLogged_ = false;
};

}  // namespace engine
