// Drawing only what changed on the graphics card, and showing it.
#include "engine/render/gpu/FramePresenter.h"

#include <SDL.h>

#include "engine/base/Log.h"
#include "engine/render/gpu/DirtyRects.h"

namespace engine {

FramePresenter::FramePresenter(SDL_Renderer* renderer, SDL_Texture* target, std::unique_ptr<PartialPresent> partial,
                               bool drawsIntoTextures, int largestTexture)
    : renderer_(renderer),
      target_(target),
      partial_(std::move(partial)),
      drawsIntoTextures_(drawsIntoTextures),
      largestTexture_(largestTexture) {}

FramePresenter::~FramePresenter() {
    if (frame_) SDL_DestroyTexture(frame_);
}

void FramePresenter::drawingAt(int outW, int outH) {
    framesAtSize_ = outW == drawnWidth_ && outH == drawnHeight_ ? framesAtSize_ + 1 : 0;
    drawnWidth_ = outW;
    drawnHeight_ = outH;
}

void FramePresenter::draw(DirtyRects& dirty, const DesignFit& fit, const Color4B& bars, int outW, int outH,
                          const DrawPart& drawPart) {
    // Parts the X server refused: from now on every frame is drawn and shown as without them.
    if (partial_ && !partial_->usable()) {
        partial_.reset();
        dirty.addWholeFrame();
    }
    if (bars != shownBars_) dirty.addWholeFrame();
    shownBars_ = bars;
    shown_.clear();
    if (!dirty.wholeFrame() && partial_) {
        drawPartsInPlace(dirty, fit, drawPart);
    } else if (!dirty.wholeFrame() && frameTexture(fit)) {
        drawPartsInKeptFrame(dirty, fit, bars, outW, outH, drawPart);
    } else {
        // All of it: straight into the output, which spares the copy (on a software card it
        // costs as much as a full-screen layer).
        fillBars(fit, bars, outW, outH);
        drawPart(PixelRect{0, 0, fit.area.w, fit.area.h}, fit.area.x, fit.area.y);
        frameKept_ = false;
        shown_.push_back(PixelRect{0, 0, outW, outH});
    }
}

std::int64_t FramePresenter::pixelsShown() const {
    std::int64_t shown = 0;
    for (const PixelRect& r : shown_) shown += std::int64_t{r.w} * r.h;
    return shown;
}

void FramePresenter::drawPartsInPlace(const DirtyRects& dirty, const DesignFit& fit, const DrawPart& drawPart) {
    // The back buffer still holds the last frame (it is never swapped, only shown in parts):
    // the parts are drawn again there, and only they are shown.
    for (const PixelRect& part : dirty.rects()) {
        drawPart(part, fit.area.x, fit.area.y);
        shown_.push_back(PixelRect{fit.area.x + part.x, fit.area.y + part.y, part.w, part.h});
    }
    frameKept_ = false;
}

void FramePresenter::drawPartsInKeptFrame(DirtyRects& dirty, const DesignFit& fit, const Color4B& bars, int outW,
                                          int outH, const DrawPart& drawPart) {
    // Drawn into the kept frame, which is then copied out whole (the back buffer is undefined
    // after a swap). A kept frame that does not hold the last frame is drawn whole first.
    if (!frameKept_) dirty.addWholeFrame();
    SDL_SetRenderTarget(renderer_, frame_);
    for (const PixelRect& part : dirty.rects()) drawPart(part, 0, 0);
    SDL_SetRenderTarget(renderer_, target_);
    fillBars(fit, bars, outW, outH);
    const SDL_Rect area{fit.area.x, fit.area.y, fit.area.w, fit.area.h};
    SDL_RenderCopy(renderer_, frame_, nullptr, &area);
    frameKept_ = true;
    shown_.push_back(PixelRect{0, 0, outW, outH});
}

SDL_Texture* FramePresenter::frameTexture(const DesignFit& fit) {
    const int w = fit.area.w, h = fit.area.h;
    if (frameWidth_ == w && frameHeight_ == h) return frame_;
    if (frame_) SDL_DestroyTexture(frame_);
    frame_ = nullptr;
    frameKept_ = false;
    frameWidth_ = w;
    frameHeight_ = h;
    if (!drawsIntoTextures_ || w <= 0 || h <= 0 || w > largestTexture_ || h > largestTexture_) return nullptr;
    // The layout of a window's own pixels: copied out the fastest.
    frame_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
    if (!frame_) {
        log("renderer: no %dx%d frame texture, every frame is drawn whole: %s", w, h, SDL_GetError());
        return nullptr;
    }
    // Copied one pixel onto one, replacing what is there.
    SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    return frame_;
}

void FramePresenter::fillBars(const DesignFit& fit, const Color4B& bars, int outW, int outH) {
    const PixelRect& a = fit.area;
    const SDL_Rect sides[4] = {{0, 0, outW, a.y},
                               {0, a.y + a.h, outW, outH - a.y - a.h},
                               {0, a.y, a.x, a.h},
                               {a.x + a.w, a.y, outW - a.x - a.w, a.h}};
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, bars.r, bars.g, bars.b, 255);
    for (const SDL_Rect& side : sides) {
        if (side.w > 0 && side.h > 0) SDL_RenderFillRect(renderer_, &side);
    }
}

void FramePresenter::present() {
    if (target_) return;
    // A window of a new size is swapped twice before it is shown in parts: its driver learns the
    // size at a swap and settles its back buffer on it only at the next (until then a part
    // shown lands in the wrong rows, or past the old buffer's edge, which fails).
    if (partial_ && framesAtSize_ >= 2 && partial_->show(shown_, drawnHeight_)) return;
    SDL_RenderPresent(renderer_);
    // A swap leaves the back buffer undefined: the next frame cannot build on it.
    if (partial_) memo_.forget();
}

bool FramePresenter::readPixels(const DesignFit& fit, std::vector<std::uint8_t>& rgba, int& width, int& height) {
    width = fit.area.w;
    height = fit.area.h;
    if (width <= 0 || height <= 0) {
        width = height = 0;
        rgba.clear();
        log("renderer: nothing drawn yet");
        return false;
    }
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    // A kept frame holds the design area; a frame drawn whole is read from the output (before
    // it is presented).
    const SDL_Rect area{frameKept_ ? 0 : fit.area.x, frameKept_ ? 0 : fit.area.y, width, height};
    if (frameKept_) SDL_SetRenderTarget(renderer_, frame_);
    const bool read = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
    if (frameKept_) SDL_SetRenderTarget(renderer_, target_);
    if (!read) log("renderer: cannot read pixels: %s", SDL_GetError());
    return read;
}

}  // namespace engine
