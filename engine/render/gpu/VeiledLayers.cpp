// What lies under a modal layer's veil, drawn once into a texture and copied in its place.
#include "engine/render/gpu/VeiledLayers.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/render/gpu/DirtyRects.h"

namespace engine {

namespace {

// The index of the last veil in the list (a quad over the whole design area drawn over
// something else), or 0 when there is none.
std::size_t lastVeil(const DrawList& list, const Size& design) {
    const std::vector<Quad>& quads = list.quads();
    for (std::size_t i = quads.size(); i-- > 1;) {
        if (quads[i].color.a > 0 && coversDesign(quads[i], design)) return i;
    }
    return 0;
}

bool sameFit(const DesignFit& a, const DesignFit& b) {
    return a.area.w == b.area.w && a.area.h == b.area.h && a.scaleX == b.scaleX && a.scaleY == b.scaleY;
}

}  // namespace

VeiledLayers::VeiledLayers(SDL_Renderer* renderer, SDL_Texture* target, bool drawsIntoTextures, int largestTexture)
    : renderer_(renderer), target_(target), drawsIntoTextures_(drawsIntoTextures), largestTexture_(largestTexture) {}

VeiledLayers::~VeiledLayers() { release(); }

void VeiledLayers::release() {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    width_ = height_ = 0;
    valid_ = false;
    memo_.forget();
}

std::size_t VeiledLayers::prepare(const DrawList& list, const Size& design, const DesignFit& fit, const Color4B& clear,
                                  bool rescaled, const DrawUnder& drawUnder) {
    const std::size_t veil = lastVeil(list, design);
    if (veil == 0 || !drawsIntoTextures_ || !enabled_) {
        release();
        return 0;
    }
    const std::size_t count = veil + 1;
    under_.clear();
    for (std::size_t i = 0; i < count; ++i) under_.add(list.quads()[i]);
    if (rescaled || !sameFit(fit, fit_) || clear != clear_) {
        valid_ = false;
        memo_.forget();
    }
    fit_ = fit;
    clear_ = clear;
    // Quads that change all over from frame to frame (a veil fading in) are drawn as they are;
    // once they change only in parts, or not at all, they are kept.
    const FrameChange& change = memo_.compare(under_, design, fit.area.w, fit.area.h, clear);
    DirtyRects dirty(fit.area.w, fit.area.h);
    if (change.whole) {
        dirty.addWholeFrame();
    } else {
        for (const Rect& box : change.areas) dirty.add(fit.pixelsOf(box));
    }
    if (dirty.wholeFrame()) {
        valid_ = false;
        return 0;
    }
    if (!valid_) {
        if (!makeTexture(fit.area.w, fit.area.h)) return 0;
        dirty.addWholeFrame();
    }
    SDL_SetRenderTarget(renderer_, texture_);
    for (const PixelRect& part : dirty.rects()) drawUnder(part, count);
    SDL_SetRenderTarget(renderer_, target_);
    valid_ = true;
    return count;
}

bool VeiledLayers::makeTexture(int w, int h) {
    if (w <= 0 || h <= 0 || w > largestTexture_ || h > largestTexture_) return false;
    if (texture_ && width_ == w && height_ == h) return true;
    release();
    // The layout of a window's own pixels: copied out the fastest.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!texture_) {
        log("renderer: no %dx%d texture for what lies under a modal layer: %s", w, h, SDL_GetError());
        drawsIntoTextures_ = false;
        return false;
    }
    // Copied one pixel onto one, replacing what is there.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
    width_ = w;
    height_ = h;
    return true;
}

void VeiledLayers::setEnabled(bool enabled) {
    enabled_ = enabled;
    if (!enabled_) release();
}

void VeiledLayers::copy(const PixelRect& part, int originX, int originY) {
    const SDL_Rect from{part.x, part.y, part.w, part.h};
    const SDL_Rect to{originX + part.x, originY + part.y, part.w, part.h};
    SDL_RenderCopy(renderer_, texture_, &from, &to);
}

}  // namespace engine
