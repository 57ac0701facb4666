// The graphics card's drawing path: a frame's steps, each done by one of its parts.
#include "engine/render/gpu/GpuRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "engine/base/Log.h"
#include "engine/render/RenderPaths.h"
#include "engine/render/gpu/DirtyRects.h"
#include "engine/render/gpu/FramePresenter.h"
#include "engine/render/gpu/PartialPresent.h"
#include "engine/render/gpu/VeiledLayers.h"
#include "engine/render/image/PngFile.h"

namespace engine {

namespace {

// The side of the largest texture the card takes (a generous one when the driver does not say).
int largestTextureOf(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0) {
        return std::min(info.max_texture_width, info.max_texture_height);
    }
    return 16384;
}

bool drawsIntoTextures(SDL_Renderer* renderer) {
    SDL_RendererInfo info{};
    SDL_GetRendererInfo(renderer, &info);
    return (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
}

}  // namespace

GpuRenderer::Owned::~Owned() {
    SDL_DestroyRenderer(renderer);
    if (ownsWindow && window) SDL_DestroyWindow(window);
}

GpuRenderer::GpuRenderer(SDL_Renderer* renderer, SDL_Window* window, bool ownsWindow, int targetWidth, int targetHeight)
    : owned_{renderer, window, ownsWindow},
      targetWidth_(targetWidth),
      targetHeight_(targetHeight),
      largestTexture_(largestTextureOf(renderer)),
      atlas_(renderer, largestTexture_, *this),
      batch_(renderer, atlas_) {
    if (targetWidth_ > 0 && targetHeight_ > 0) {
        target_ = SDL_CreateTexture(owned_.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, targetWidth_,
                                    targetHeight_);
        if (!target_ || SDL_SetRenderTarget(owned_.renderer, target_) != 0) {
            log("renderer: cannot draw into a %dx%d texture on the graphics card: %s", targetWidth_, targetHeight_,
                SDL_GetError());
        }
    }
    veiled_ =
        std::make_unique<VeiledLayers>(owned_.renderer, target_, drawsIntoTextures(owned_.renderer), largestTexture_);
    presenter_ = std::make_unique<FramePresenter>(owned_.renderer, target_,
                                                  target_ ? nullptr : PartialPresent::find(renderer, window),
                                                  drawsIntoTextures(owned_.renderer), largestTexture_);
    design_ = Size(static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()));
    warmUpDue_ = targetWidth_ == 0;
}

void GpuRenderer::warmUp() {
    SDL_Texture* t = SDL_CreateTexture(owned_.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 4, 4);
    if (!t) return;
    const std::vector<std::uint8_t> white(4 * 4 * 4, 255);
    SDL_UpdateTexture(t, nullptr, white.data(), 4 * 4);
    const SDL_Color opaque{255, 255, 255, 255};
    const SDL_Vertex corner[3] = {{{0, 0}, opaque, {0, 0}}, {{1, 0}, opaque, {1, 0}}, {{0, 1}, opaque, {0, 1}}};
    // A texel of a pixel drawn with every filtering and blending a frame uses, under the clear.
    for (SDL_ScaleMode mode : {SDL_ScaleModeNearest, SDL_ScaleModeLinear}) {
        SDL_SetTextureScaleMode(t, mode);
        for (SDL_BlendMode blend : {SDL_BLENDMODE_NONE, premultipliedOver()}) {
            SDL_SetTextureBlendMode(t, blend);
            SDL_RenderGeometry(owned_.renderer, t, corner, 3, nullptr, 0);
        }
    }
    SDL_SetRenderDrawBlendMode(owned_.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(owned_.renderer, 0, 0, 0, 255);
    SDL_RenderClear(owned_.renderer);
    // Reading a pixel back waits until the driver has drawn (and so compiled) all of it.
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(owned_.renderer, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    SDL_DestroyTexture(t);
}

GpuRenderer::~GpuRenderer() {
    presenter_.reset();
    veiled_.reset();
    if (target_) SDL_DestroyTexture(target_);
}

void GpuRenderer::setDesignViewport(const Size& designSize) {
    if (designSize.width > 0 && designSize.height > 0) design_ = designSize;
}

int GpuRenderer::pixelWidth() const {
    if (targetWidth_ > 0) return targetWidth_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(owned_.renderer, &w, &h);
    return w;
}

int GpuRenderer::pixelHeight() const {
    if (targetHeight_ > 0) return targetHeight_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(owned_.renderer, &w, &h);
    return h;
}

void GpuRenderer::invalidate() {
    presenter_->forgetOutput();
    mustDraw_ = true;
}

void GpuRenderer::keepLayersUnderVeils(bool keep) { veiled_->setEnabled(keep); }

void GpuRenderer::leaveOutHiddenParts(bool leaveOut) { batch_.leaveOutHidden(leaveOut); }

FrameStats GpuRenderer::lastFrameStats() const {
    FrameStats stats = stats_;
    stats.uploads = atlas_.uploads();
    return stats;
}

void GpuRenderer::render(const DrawList& list, const Color4B& clearColor) {
    if (warmUpDue_ && presented_) {
        warmUp();
        warmUpDue_ = false;
        // It drew into the back buffer: this frame is drawn whole.
        presenter_->forgetFrame();
    }
    const int outW = pixelWidth(), outH = pixelHeight();
    fit_ = fitDesignInto(design_, outW, outH);
    const double scale = fit_.scaleX;
    bool rescaled = atlas_.setLevel(scale <= 0.26 ? 2 : scale <= 0.51 ? 1 : 0);
    if (atlas_.setFiltering(std::abs(scale * static_cast<double>(1 << atlas_.level()) - 1.0) > 0.01)) rescaled = true;
    const DrawList& drawn = atlas_.linear() ? list : snappedToPixels(list);
    stats_ = FrameStats{};
    atlas_.startFrame();
    batch_.startFrame();
    // What is on screen may stay a little longer only while it still fits the output.
    const bool sameOutput = presenter_->keepsOutput(outW, outH, rescaled);
    if (!uploads_.sendNewPictures(drawn, design_, sameOutput && !mustDraw_, atlas_)) {
        drew_ = false;
        return;
    }
    mustDraw_ = false;
    const FrameChange& change = presenter_->compare(drawn, design_, outW, outH, clearColor);
    drew_ = !change.none();
    if (!drew_) return;
    presenter_->drawingAt(outW, outH);
    stats_.quads = static_cast<int>(drawn.quads().size());

    DirtyRects dirty(fit_.area.w, fit_.area.h);
    if (change.whole || rescaled) {
        dirty.addWholeFrame();
    } else {
        for (const Rect& box : change.areas) dirty.add(fit_.pixelsOf(box));
    }
    if (dirty.rects().empty()) {
        // Only quads outside the design area changed: the picture is the one shown.
        drew_ = false;
        return;
    }
    under_ = veiled_->prepare(drawn, design_, fit_, clearColor, rescaled, [&](const PixelRect& part, std::size_t end) {
        drawQuadsOver(drawn, clearColor, SDL_Rect{part.x, part.y, part.w, part.h}, 0, 0, 0, end);
    });
    presenter_->draw(
        dirty, fit_, letterboxColour(list, design_, clearColor), outW, outH,
        [&](const PixelRect& part, int originX, int originY) { drawPart(drawn, clearColor, part, originX, originY); });
    stats_.drawCalls = batch_.drawCalls();
    stats_.textureSwitches = batch_.textureSwitches();
    stats_.pixelsDrawn = dirty.area();
    stats_.pixelsShown = presenter_->pixelsShown();
    stats_.quadsCopied = static_cast<int>(under_);
    stats_.pixelsLeftOut = batch_.pixelsLeftOut();
    uploads_.releaseSentPixels();
    // The buffers pictures went up through are as big as the biggest one (the background);
    // nothing needs them until the next upload.
    atlas_.releaseBuffers();
}

void GpuRenderer::drawPart(const DrawList& list, const Color4B& clearColor, const PixelRect& part, int originX,
                           int originY) {
    // Nothing the scene draws past the part reaches the pixels around it (nor, for the whole
    // frame, the bars: our rasteriser's frame ends there too).
    const SDL_Rect clip{originX + part.x, originY + part.y, part.w, part.h};
    if (under_ == 0) {
        drawQuadsOver(list, clearColor, clip, originX, originY, 0, SIZE_MAX);
        return;
    }
    // What lies under the modal layer is kept: its pixels are copied where they show, the rest
    // drawn over them.
    SDL_RenderSetClipRect(owned_.renderer, &clip);
    batch_.draw(list, fit_, clip, static_cast<float>(originX), static_cast<float>(originY), under_, SIZE_MAX,
                [&](const std::vector<PixelRect>& shown) {
                    for (const PixelRect& r : shown) {
                        veiled_->copy(PixelRect{r.x - originX, r.y - originY, r.w, r.h}, originX, originY);
                    }
                });
    SDL_RenderSetClipRect(owned_.renderer, nullptr);
}

void GpuRenderer::drawQuadsOver(const DrawList& list, const Color4B& clearColor, const SDL_Rect& clip, int originX,
                                int originY, std::size_t first, std::size_t end) {
    SDL_RenderSetClipRect(owned_.renderer, &clip);
    batch_.draw(list, fit_, clip, static_cast<float>(originX), static_cast<float>(originY), first, end,
                [&](const std::vector<PixelRect>& shown) {
                    SDL_SetRenderDrawBlendMode(owned_.renderer, SDL_BLENDMODE_NONE);
                    SDL_SetRenderDrawColor(owned_.renderer, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
                    for (const PixelRect& r : shown) {
                        const SDL_Rect fill{r.x, r.y, r.w, r.h};
                        SDL_RenderFillRect(owned_.renderer, &fill);
                    }
                });
    SDL_RenderSetClipRect(owned_.renderer, nullptr);
}

const DrawList& GpuRenderer::snappedToPixels(const DrawList& list) {
    snapped_.clear();
    const float sx = fit_.scaleX, sy = fit_.scaleY, height = static_cast<float>(fit_.area.h);
    // A size in pixels on a grid of 1/4096 of a pixel: the same size reached by other float
    // sums (a quad's corners moved with it) lands on the same value.
    const auto gridded = [](float pixels) { return std::round(pixels * 4096.0f) / 4096.0f; };
    for (const Quad& q : list.quads()) {
        Quad s = q;
        if (snapsToPixels(q)) {
            // Its left and top edges onto the nearest pixel edge, its size kept. A pixel is
            // covered by where its centre falls, so a quad drawn a texel a pixel covers the same
            // pixels with the same texels as before; one drawn smaller picks its texels from a
            // phase up to half a pixel off, as it would a moment later. The corners come from the
            // pixel edges and the size on a fine grid alone, so a quad moved by less than a pixel
            // snaps to the very same corners and its frame is no change.
            const Vec2* c = q.corners;
            const float left = std::ceil(c[0].x * sx - 0.5f), top = std::ceil(height - c[3].y * sy - 0.5f);
            const float width = gridded((c[1].x - c[0].x) * sx), tall = gridded((c[3].y - c[0].y) * sy);
            const float x0 = left / sx, x1 = (left + width) / sx;
            const float yTop = (height - top) / sy, yBottom = (height - top - tall) / sy;
            s.corners[0] = Vec2(x0, yBottom);
            s.corners[1] = Vec2(x1, yBottom);
            s.corners[2] = Vec2(x1, yTop);
            s.corners[3] = Vec2(x0, yTop);
        }
        snapped_.add(s);
    }
    return snapped_;
}

bool GpuRenderer::snapsToPixels(const Quad& q) const {
    const Vec2* c = q.corners;
    const bool upright = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x &&
                         c[1].x > c[0].x && c[3].y > c[0].y;
    if (!upright || !q.texture) return upright;
    // A texel a pixel or more, at the size the picture went up at: a picture drawn larger (a
    // text drawn half as large again) would show a shifted texel grid.
    const int f = 1 << atlas_.level();
    const float texW = static_cast<float>(std::max(1, (q.texture->getWidth() + f - 1) / f));
    const float texH = static_cast<float>(std::max(1, (q.texture->getHeight() + f - 1) / f));
    return std::fabs(q.u1 - q.u0) * texW >= (c[1].x - c[0].x) * fit_.scaleX - 1e-3f &&
           std::fabs(q.v1 - q.v0) * texH >= (c[3].y - c[0].y) * fit_.scaleY - 1e-3f;
}

void GpuRenderer::present() {
    if (!drew_) return;
    presenter_->present();
    presented_ = true;
}

bool GpuRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    return presenter_->readPixels(fit_, rgba, width, height);
}

bool GpuRenderer::savePng(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) return false;
    return writePngFile(path, rgba.data(), w, h, "renderer");
}

void GpuRenderer::dropUpload(std::uint64_t id) {
    uploads_.forget(id);
    atlas_.drop(id);
}

std::unique_ptr<Renderer> makeGpuWindowRenderer(SDL_Renderer* renderer, SDL_Window* window) {
    auto gpu = std::make_unique<GpuRenderer>(renderer, window, false);
    gpu->setUploadBudget(UploadBudget::forWindow());
    return gpu;
}

std::unique_ptr<Renderer> makeGpuOffscreenRenderer(SDL_Renderer* renderer, SDL_Window* window, int widthPixels,
                                                   int heightPixels) {
    auto gpu = std::make_unique<GpuRenderer>(renderer, window, true, widthPixels, heightPixels);
    if (!gpu->ready()) return nullptr;
    return gpu;
}

}  // namespace engine
