// Partial presenting through GLX's copy-sub-buffer, found at run time through SDL's loader.
#include "engine/render/gpu/PartialPresent.h"

#include <SDL.h>

#include <cstring>

#include "engine/base/Log.h"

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
    log("renderer: a frame that changed in places is shown only there (GLX_MESA_copy_sub_buffer)");
    return std::unique_ptr<PartialPresent>(new PartialPresent(renderer, window, copy, display, drawable));
}

PartialPresent::PartialPresent(SDL_Renderer* renderer, SDL_Window* window, CopySubBuffer copy, CurrentDisplay display,
                               CurrentDrawable drawable)
    : renderer_(renderer), window_(window), copy_(copy), display_(display), drawable_(drawable) {}

bool PartialPresent::show(const std::vector<PixelRect>& rects, int outputHeight) {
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
