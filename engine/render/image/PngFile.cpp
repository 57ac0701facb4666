// PNG writing through SDL_image, into a side file renamed over the target.
#include "engine/render/image/PngFile.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>

#include "engine/base/Log.h"

namespace engine {

bool writePngFile(const std::string& path, const std::uint8_t* rgba, int width, int height, const char* who) {
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(rgba), width, height, 32,
                                                              width * 4, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("%s: cannot write %s: %s", who, path.c_str(), SDL_GetError());
        return false;
    }
    const std::string partial = path + ".part";
    const bool written = IMG_SavePNG(surface, partial.c_str()) == 0;
    SDL_FreeSurface(surface);
    if (!written) {
        log("%s: cannot write %s: %s", who, path.c_str(), IMG_GetError());
        std::remove(partial.c_str());
        return false;
    }
    if (std::rename(partial.c_str(), path.c_str()) != 0) {
        log("%s: cannot write %s: cannot move it into place", who, path.c_str());
        std::remove(partial.c_str());
        return false;
    }
    return true;
}

}  // namespace engine
