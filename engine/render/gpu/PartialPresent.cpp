// Partial presenting through GLX's copy-sub-buffer, found at run time through SDL's loader.
#include "engine/render/gpu/PartialPresent.h"

#include <SDL.h>

#include <atomic>
#include <cstring>

#include "engine/base/Log.h"

// Last: X11's headers bring macros. Only its types are used; its functions are looked up in the
// library SDL has loaded. A browser has no X server (and no partial presenting).
#ifndef __EMSCRIPTEN__
#include <X11/Xlib.h>
#endif

namespace engine {

namespace {

constexpr int kGlxScreen = 0x800C;  // GLX_SCREEN, a context's attribute

template <typename F>
F glxFunction(const char* name) {
    return reinterpret_cast<F>(SDL_GL_GetProcAddress(name));
}

// Whether the GLX extension list (space separated) holds `name` as a whole word.
bool listed(const char* extensions, const char* name) {
    if (!extensions) return false;
    const std::size_t n = std::strlen(name);
    for (const char* at = std::strstr(extensions, name); at; at = std::strstr(at + 1, name)) {
        const bool starts = at == extensions || at[-1] == ' ';
        const bool ends = at[n] == '\0' || at[n] == ' ';
        if (starts && ends) return true;
    }
    return false;
}

#ifndef __EMSCRIPTEN__

// X errors of the requests that show parts (MIT-SHM's put image on a software card, GLX's own
// otherwise) are caught for the whole process: Xlib reports them later, at whatever call reads
// the server's answer next, and its default handler ends the process. Any other error goes on to
// the handler that was there before.
using ErrorHandler = int (*)(Display*, XErrorEvent*);
ErrorHandler gPreviousHandler = nullptr;
int gShmOpcode = -1;
int gGlxOpcode = -1;
std::atomic<bool> gRefused{false};
std::atomic<int> gRefusedRequest{0};

int catchPartsRefused(Display* display, XErrorEvent* error) {
    const int request = error->request_code;
    if ((request == gShmOpcode || request == gGlxOpcode) && request > 0) {
        if (!gRefused.exchange(true)) gRefusedRequest = request * 256 + error->minor_code;
        return 0;
    }
    return gPreviousHandler ? gPreviousHandler(display, error) : 0;
}

using SetHandler = ErrorHandler (*)(ErrorHandler);

// A function of the X11 library SDL has loaded; null when there is none.
template <typename F>
F x11Function(const char* name) {
    static void* x11 = SDL_LoadObject("libX11.so.6");
    return x11 ? reinterpret_cast<F>(SDL_LoadFunction(x11, name)) : nullptr;
}

// Installs the handler for this window's display (SDL puts its own handler in place when its
// video starts and the one before it back when it ends, so each window installs ours again);
// false when X11's functions cannot be found.
bool catchRefusals(void* display) {
    const auto setHandler = x11Function<SetHandler>("XSetErrorHandler");
    const auto query = x11Function<int (*)(Display*, const char*, int*, int*, int*)>("XQueryExtension");
    if (!setHandler || !query) return false;
    auto* dpy = static_cast<Display*>(display);
    int event = 0, error = 0;
    if (!query(dpy, "MIT-SHM", &gShmOpcode, &event, &error)) gShmOpcode = -1;
    if (!query(dpy, "GLX", &gGlxOpcode, &event, &error)) gGlxOpcode = -1;
    gRefused = false;
    const ErrorHandler before = setHandler(&catchPartsRefused);
    if (before != &catchPartsRefused) gPreviousHandler = before;
    return true;
}

// The handler that was there before takes over again while SDL's video still runs.
void stopCatchingRefusals() {
    const auto setHandler = x11Function<SetHandler>("XSetErrorHandler");
    if (!setHandler) return;
    const ErrorHandler current = setHandler(gPreviousHandler);
    if (current != &catchPartsRefused) setHandler(current);
}

#else

std::atomic<bool> gRefused{false};
std::atomic<int> gRefusedRequest{0};
bool catchRefusals(void*) { return false; }
void stopCatchingRefusals() {}

#endif

}  // namespace

std::unique_ptr<PartialPresent> PartialPresent::find(SDL_Renderer* renderer, SDL_Window* window) {
    SDL_RendererInfo info{};
    if (!renderer || !window || SDL_GetRendererInfo(renderer, &info) != 0 || std::strcmp(info.name, "opengl") != 0) {
        return nullptr;
    }
    // GLX is X11's; elsewhere (Wayland, EGL) these names stand for nothing.
    const char* video = SDL_GetCurrentVideoDriver();
    if (!video || std::strcmp(video, "x11") != 0 || SDL_GL_GetCurrentWindow() != window) return nullptr;
    using CurrentContext = void* (*)();
    using QueryContext = int (*)(void*, void*, int, int*);
    using QueryExtensions = const char* (*)(void*, int);
    const auto display = glxFunction<CurrentDisplay>("glXGetCurrentDisplay");
    const auto drawable = glxFunction<CurrentDrawable>("glXGetCurrentDrawable");
    const auto context = glxFunction<CurrentContext>("glXGetCurrentContext");
    const auto query = glxFunction<QueryContext>("glXQueryContext");
    const auto extensions = glxFunction<QueryExtensions>("glXQueryExtensionsString");
    const auto copy = glxFunction<CopySubBuffer>("glXCopySubBufferMESA");
    if (!display || !drawable || !context || !query || !extensions || !copy) return nullptr;
    void* dpy = display();
    void* ctx = context();
    int screen = 0;
    if (!dpy || !ctx || drawable() == 0 || query(dpy, ctx, kGlxScreen, &screen) != 0) return nullptr;
    if (!listed(extensions(dpy, screen), "GLX_MESA_copy_sub_buffer")) return nullptr;
    if (!catchRefusals(dpy)) return nullptr;
    log("renderer: a frame that changed in places is shown only there (GLX_MESA_copy_sub_buffer)");
    return std::unique_ptr<PartialPresent>(new PartialPresent(renderer, window, copy, display, drawable));
}

PartialPresent::PartialPresent(SDL_Renderer* renderer, SDL_Window* window, CopySubBuffer copy, CurrentDisplay display,
                               CurrentDrawable drawable)
    : renderer_(renderer), window_(window), copy_(copy), display_(display), drawable_(drawable) {}

PartialPresent::~PartialPresent() { stopCatchingRefusals(); }

bool PartialPresent::usable() const {
    if (!gRefused) return true;
    if (!refusalLogged_) {
        refusalLogged_ = true;
        const int request = gRefusedRequest;
        log("renderer: the X server refused a part shown (request %d.%d); frames are shown whole from now on",
            request / 256, request % 256);
    }
    return false;
}

bool PartialPresent::show(const std::vector<PixelRect>& rects, int outputHeight) {
    if (!usable()) return false;
    SDL_RenderFlush(renderer_);
    if (SDL_GL_GetCurrentWindow() != window_) return false;
    void* dpy = display_();
    const unsigned long target = drawable_();
    if (!dpy || target == 0) return false;
    // GL counts rows from the bottom.
    for (const PixelRect& r : rects) copy_(dpy, target, r.x, outputHeight - r.y - r.h, r.w, r.h);
    return true;
}

}  // namespace engine
