// Chooses the renderer behind engine::Renderer: a window draws on the graphics card (gpu/) when
// SDL has an accelerated renderer, else with our own rasteriser (software/) at the design area's
// pixel size, uploaded once per frame; SDL's textured geometry, batched by texture, is kept for
// comparison on an off-screen surface through SDL's software renderer; off-screen targets
// otherwise use our own rasteriser.
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <string>

#include "engine/base/Log.h"
#include "engine/render/RenderPaths.h"

namespace engine {

namespace {

// An accelerated renderer is one that is not SDL's software renderer.
bool accelerated(SDL_Renderer* renderer, SDL_RendererInfo& info) {
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0 &&
           std::string(info.name) != "software";
}

}  // namespace

std::unique_ptr<Renderer> Renderer::createOffscreen(int widthPixels, int heightPixels) {
    // 16384 pixels a side is far beyond any screen and keeps the buffer size well inside memory.
    if (widthPixels <= 0 || heightPixels <= 0 || widthPixels > 16384 || heightPixels > 16384) {
        log("renderer: cannot make a %dx%d surface", widthPixels, heightPixels);
        return nullptr;
    }
    return makeSoftwareRenderer(widthPixels, heightPixels);
}

std::unique_ptr<Renderer> Renderer::createOffscreenThroughSdl(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        log("renderer: cannot make a %dx%d surface", widthPixels, heightPixels);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("renderer: cannot make a %dx%d surface: %s", widthPixels, heightPixels, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        log("renderer: cannot make a software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return makeSdlGeometryRenderer(renderer, surface);
}

std::unique_ptr<Renderer> Renderer::createForWindow(void* sdlWindow, WindowDrawing drawing) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window) {
        log("renderer: no window");
        return nullptr;
    }
    if (drawing == WindowDrawing::Best) {
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
            SDL_RendererInfo info{};
            if (accelerated(renderer, info)) {
                log("renderer: the window draws on the graphics card through SDL's %s renderer", info.name);
                return makeGpuWindowRenderer(renderer, window);
            }
            SDL_DestroyRenderer(renderer);
        }
    }
    // Our rasteriser only needs a way to show its frame; any renderer will do.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        log("renderer: cannot make a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    log("renderer: the window draws with our software rasteriser (%s)",
        drawing == WindowDrawing::Software ? "asked for" : "no accelerated renderer");
    return makeSoftwareWindowRenderer(renderer, window);
}

std::unique_ptr<Renderer> Renderer::createOffscreenOnGpu(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0 || widthPixels > 16384 || heightPixels > 16384) {
        log("renderer: cannot make a %dx%d surface", widthPixels, heightPixels);
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow("offscreen", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    if (!window) {
        log("renderer: no hidden window for drawing on the graphics card: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    SDL_RendererInfo info{};
    if (!renderer || !accelerated(renderer, info)) {
        log("renderer: no accelerated renderer to draw off screen with");
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        return nullptr;
    }
    return makeGpuOffscreenRenderer(renderer, window, widthPixels, heightPixels);
}

}  // namespace engine
