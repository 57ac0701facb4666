// Keeps what lies under a modal layer as one texture. A modal layer starts with a veil: a
// see-through quad over the whole design area that dims what is under it. Once the quads up to
// and with the veil have stayed the same for two frames, they are drawn into a texture of the
// design area's size, and a frame then copies that texture in their place (one opaque copy
// instead of the screen below, its background and the veil: two or three screens of pixels
// become one). What moves under the veil later (a drifting cloud) is drawn again in the texture
// only where it changed; a change all over (a veil fading) leaves the quads drawn one by one
// until they settle again. The copy holds exactly the pixels those quads draw, so the frame is
// the same. The texture goes as soon as no veil is drawn.
#pragma once

#include <cstddef>
#include <functional>
#include <vector>

#include "engine/render/WindowFrame.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class VeiledLayers {
public:
    // Draws a part of the design area (its pixels, origin its top left) from the clear colour up
    // through the list's quads from the first up to `end`, into what is drawn into, the design
    // area's top left at its top left.
    using DrawUnder = std::function<void(const PixelRect& part, std::size_t end)>;

    // target: what the frame is drawn into afterwards (null for the window). drawsIntoTextures:
    // the card can draw into a texture; largestTexture: the side of the largest it takes.
    VeiledLayers(SDL_Renderer* renderer, SDL_Texture* target, bool drawsIntoTextures, int largestTexture);
    ~VeiledLayers();
    VeiledLayers(const VeiledLayers&) = delete;
    VeiledLayers& operator=(const VeiledLayers&) = delete;

    // How many quads at the start of the list the kept texture stands for this frame (0: none),
    // drawing them into it first when they are new there. rescaled: the pictures are sent at
    // another size or filtering, so nothing kept is valid.
    std::size_t prepare(const DrawList& list, const Size& design, const DesignFit& fit, const Color4B& clear,
                        bool rescaled, const DrawUnder& drawUnder);
    // Off, nothing is kept (and what was goes).
    void setEnabled(bool enabled);
    // Copies the kept pixels of a part of the design area (origin its top left) to originX,
    // originY of what is drawn into, replacing what is there.
    void copy(const PixelRect& part, int originX, int originY);

private:
    void release();
    bool makeTexture(int w, int h);

    SDL_Renderer* renderer_;
    SDL_Texture* target_;
    bool drawsIntoTextures_;
    bool enabled_ = true;
    int largestTexture_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0, height_ = 0;
    bool valid_ = false;  // the texture holds the quads memo_ remembers
    FrameMemo memo_;      // the quads up to and with the veil of the frame before
    DrawList under_;      // this frame's
    DesignFit fit_;
    Color4B clear_;
};

}  // namespace engine
