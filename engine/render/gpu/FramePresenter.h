// Shows the frames the graphics card draws, drawing no more of each than changed: remembers the
// last frame (FrameMemo) so that one that looks the same is neither drawn nor presented; draws a
// frame that changed in parts there only, over the last frame in the back buffer where the
// driver can show part of it (PartialPresent), else in a kept frame (a texture holding the
// design area from frame to frame) that is copied out whole; draws a frame that changed all over
// straight into the output. Fills the bars around the design area.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/render/WindowFrame.h"
#include "engine/render/gpu/PartialPresent.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class DirtyRects;

class FramePresenter {
public:
    // Draws one part of the design area (its pixels, origin the area's top left) from the clear
    // colour up; the area's top left is at originX, originY of what is drawn into.
    using DrawPart = std::function<void(const PixelRect& part, int originX, int originY)>;

    // target: the texture drawn into off screen (null for a window). partial: the driver's way
    // of showing part of the back buffer (null when there is none). drawsIntoTextures: the card
    // can keep a frame; largestTexture: the side of the largest texture it takes.
    FramePresenter(SDL_Renderer* renderer, SDL_Texture* target, std::unique_ptr<PartialPresent> partial,
                   bool drawsIntoTextures, int largestTexture);
    ~FramePresenter();
    FramePresenter(const FramePresenter&) = delete;
    FramePresenter& operator=(const FramePresenter&) = delete;

    // How the frame differs from the one remembered, which it then replaces (valid until the
    // next call).
    const FrameChange& compare(const DrawList& list, const Size& design, int outW, int outH, const Color4B& clear) {
        return memo_.compare(list, design, outW, outH, clear);
    }
    // The next frame counts as changed everywhere; the output may also have changed its size
    // (full screen), so the frames are shown whole until the driver has seen the size at two
    // swaps, as after a new output size.
    void forgetOutput() {
        memo_.forget();
        framesAtSize_ = 0;
    }
    // The next frame counts as changed everywhere (the back buffer was drawn into).
    void forgetFrame() { memo_.forget(); }
    // True while what is on screen still fits an output of that size (nothing shown yet, or
    // the same size and scale).
    bool keepsOutput(int outW, int outH, bool rescaled) const {
        return drawnWidth_ < 0 || (!rescaled && outW == drawnWidth_ && outH == drawnHeight_);
    }
    // A frame is drawn at that output size.
    void drawingAt(int outW, int outH);
    // Draws the dirty parts of the frame (all of it when the bars changed colour, or when a
    // kept frame does not hold the last one yet) and the bars.
    void draw(DirtyRects& dirty, const DesignFit& fit, const Color4B& bars, int outW, int outH,
              const DrawPart& drawPart);
    // The output's pixels the last frame drawn shows when presented.
    std::int64_t pixelsShown() const;
    // Shows the frame drawn (windows only).
    void present();
    // The design area's pixels last drawn, rows from the top, RGBA.
    bool readPixels(const DesignFit& fit, std::vector<std::uint8_t>& rgba, int& width, int& height);

private:
    // The kept frame at the design area's size, made when a frame is first drawn in parts (a new
    // one holds nothing yet); null when there can be none.
    SDL_Texture* frameTexture(const DesignFit& fit);
    void fillBars(const DesignFit& fit, const Color4B& bars, int outW, int outH);
    // A frame that changed in parts, drawn there over the last frame in the back buffer, or in
    // the kept frame that is then copied out.
    void drawPartsInPlace(const DirtyRects& dirty, const DesignFit& fit, const DrawPart& drawPart);
    void drawPartsInKeptFrame(DirtyRects& dirty, const DesignFit& fit, const Color4B& bars, int outW, int outH,
                              const DrawPart& drawPart);

    SDL_Renderer* renderer_;
    SDL_Texture* target_;
    // Where the driver shows part of a back buffer, frames that changed in places are drawn
    // there and shown there (no kept frame); `shown_` is what the frame drawn shows.
    std::unique_ptr<PartialPresent> partial_;
    bool drawsIntoTextures_;
    int largestTexture_;
    FrameMemo memo_;
    // The design area's pixels, kept for the next frame when frames are drawn in parts.
    SDL_Texture* frame_ = nullptr;
    bool frameKept_ = false;  // frame_ holds the last frame
    int frameWidth_ = -1, frameHeight_ = -1;
    std::vector<PixelRect> shown_;
    Color4B shownBars_;
    int drawnWidth_ = -1, drawnHeight_ = -1;  // the output size of the frame on screen (-1: none yet)
    int framesAtSize_ = 0;                    // frames drawn before it at that size, in a row
};

}  // namespace engine
