// The drawing paths behind Renderer's factories. Each path is made in its own folder (software/,
// gpu/) and sits above the interface it implements; the factories in Renderer.cpp reach a path
// only through these entry points, so the interface includes none of the paths' classes.
#pragma once

#include <memory>

#include "engine/render/Renderer.h"

struct SDL_Renderer;
struct SDL_Surface;
struct SDL_Window;

namespace engine {

// Our rasteriser into a buffer of its own (software/SoftwareRenderer.cpp).
std::unique_ptr<Renderer> makeSoftwareRenderer(int widthPixels, int heightPixels);
// A window whose frames our rasteriser draws; takes the renderer (software/SoftwareWindowRenderer.cpp).
std::unique_ptr<Renderer> makeSoftwareWindowRenderer(SDL_Renderer* renderer, SDL_Window* window);
// SDL's geometry on the surface; takes the renderer and the surface (software/SdlGeometryRenderer.cpp).
std::unique_ptr<Renderer> makeSdlGeometryRenderer(SDL_Renderer* renderer, SDL_Surface* surface);
// The graphics card drawing into the window, with the window's upload budget; takes the
// renderer (gpu/GpuRenderer.cpp).
std::unique_ptr<Renderer> makeGpuWindowRenderer(SDL_Renderer* renderer, SDL_Window* window);
// The graphics card drawing into a texture of that size; takes the renderer and the hidden
// window. Null when the texture cannot be made (gpu/GpuRenderer.cpp).
std::unique_ptr<Renderer> makeGpuOffscreenRenderer(SDL_Renderer* renderer, SDL_Window* window, int widthPixels,
                                                   int heightPixels);

}  // namespace engine
