// The graphics card's drawing path: atlas pages, premultiplied uploads, batched geometry.
#include "engine/render/gpu/GpuRenderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/Log.h"
#include "engine/render/RenderPaths.h"
#include "engine/render/gpu/DirtyRects.h"
#include "engine/render/gpu/PartialPresent.h"
#include "engine/render/image/PngFile.h"

namespace engine {

namespace {

static_assert(sizeof(SDL_Vertex) == 20 && offsetof(SDL_Vertex, color) == 8 && offsetof(SDL_Vertex, tex_coord) == 12,
              "the renderer's vertex must be laid out as SDL's");

// Transparent edges are filtered with their neighbours: each picture on a page is framed by a
// copy of its own border, so that no neighbour bleeds in.
constexpr int kPadding = 2;
constexpr int kWhiteSize = 4;
// Pages of a kind beyond this many are reused: the one with the fewest pictures in use is
// emptied (its pictures upload again when next drawn).
constexpr std::size_t kMaxPagesPerKind = 3;
constexpr int kSmallestPage = 512;
// A screen with more pictures than the pages hold could evict and send again for ever; after
// this many frames in a row waiting, the frame is drawn whatever it still has to send (and
// waits for the decoding of what it must).
constexpr int kLongestWait = 8;
constexpr long kDecodedAheadTexels = 256 * 256;

// Premultiplied "over": the colour has been multiplied by its alpha before it is blended.
SDL_BlendMode premultipliedOver() {
    static const SDL_BlendMode mode =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    return mode;
}

inline std::uint8_t times(std::uint32_t c, std::uint32_t a) { return static_cast<std::uint8_t>((c * a + 127) / 255); }

// One texel premultiplied into `out`; an opaque one goes as it is. Answers whether it was opaque.
inline bool premultiplyTexel(const std::uint8_t* t, std::uint8_t* out) {
    const std::uint32_t a = t[3];
    if (a == 255) {
        std::copy(t, t + 4, out);
        return true;
    }
    out[0] = times(t[0], a);
    out[1] = times(t[1], a);
    out[2] = times(t[2], a);
    out[3] = t[3];
    return false;
}

}  // namespace

GpuRenderer::GpuRenderer(SDL_Renderer* renderer, SDL_Window* window, bool ownsWindow, int targetWidth, int targetHeight)
    : renderer_(renderer),
      window_(window),
      ownsWindow_(ownsWindow),
      targetWidth_(targetWidth),
      targetHeight_(targetHeight) {
    SDL_RendererInfo info{};
    if (SDL_GetRendererInfo(renderer_, &info) == 0 && info.max_texture_width > 0 && info.max_texture_height > 0) {
        largestTexture_ = std::min(info.max_texture_width, info.max_texture_height);
        fullPageSize_ = std::min(fullPageSize_, largestTexture_);
        largestAtlased_ = std::min(largestAtlased_, fullPageSize_ / 2);
        pageSize_ = fullPageSize_;
    }
    drawsIntoTextures_ = (info.flags & SDL_RENDERER_TARGETTEXTURE) != 0;
    if (targetWidth_ > 0 && targetHeight_ > 0) {
        target_ =
            SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_TARGET, targetWidth_, targetHeight_);
        if (!target_ || SDL_SetRenderTarget(renderer_, target_) != 0) {
            log("renderer: cannot draw into a %dx%d texture on the graphics card: %s", targetWidth_, targetHeight_,
                SDL_GetError());
        }
    }
    if (!target_) partial_ = PartialPresent::find(renderer_, window_);
    design_ = Size(static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()));
    if (targetWidth_ == 0) warmUp();
}

void GpuRenderer::warmUp() {
    SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, 4, 4);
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
            SDL_RenderGeometry(renderer_, t, corner, 3, nullptr, 0);
        }
    }
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Reading a pixel back waits until the driver has drawn (and so compiled) all of it.
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(renderer_, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    SDL_DestroyTexture(t);
}

GpuRenderer::~GpuRenderer() {
    for (auto& [id, placement] : placements_) {
        if (placement.page < 0 && placement.texture) SDL_DestroyTexture(placement.texture);
    }
    for (Page& page : pages_) SDL_DestroyTexture(page.texture);
    if (frame_) SDL_DestroyTexture(frame_);
    if (target_) SDL_DestroyTexture(target_);
    SDL_DestroyRenderer(renderer_);
    if (ownsWindow_ && window_) SDL_DestroyWindow(window_);
}

void GpuRenderer::setDesignViewport(const Size& designSize) {
    if (designSize.width > 0 && designSize.height > 0) design_ = designSize;
}

int GpuRenderer::pixelWidth() const {
    if (targetWidth_ > 0) return targetWidth_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return w;
}

int GpuRenderer::pixelHeight() const {
    if (targetHeight_ > 0) return targetHeight_;
    int w = 0, h = 0;
    SDL_GetRendererOutputSize(renderer_, &w, &h);
    return h;
}

void GpuRenderer::render(const DrawList& list, const Color4B& clearColor) {
    const int outW = pixelWidth(), outH = pixelHeight();
    fit_ = fitDesignInto(design_, outW, outH);
    const double scale = fit_.scaleX;
    const int level = scale <= 0.26 ? 2 : scale <= 0.51 ? 1 : 0;
    bool rescaled = false;
    if (level != level_) {
        dropEverything();
        level_ = level;
        // Pictures go up at half or a quarter of their size, so a page of half or a quarter the
        // side holds the same pictures (a software card keeps every page in main memory).
        pageSize_ = std::max(kSmallestPage, fullPageSize_ >> level_);
        rescaled = true;
    }
    if (setFiltering(std::abs(scale * static_cast<double>(1 << level_) - 1.0) > 0.01)) rescaled = true;
    const DrawList& drawn = linear_ ? list : snappedToPixels(list);
    stats_ = FrameStats{};
    // What is on screen may stay a little longer only while it still fits the output.
    const bool sameOutput = drawnWidth_ < 0 || (!rescaled && outW == drawnWidth_ && outH == drawnHeight_);
    if (!sendNewPictures(drawn, sameOutput && !mustDraw_)) {
        drew_ = false;
        return;
    }
    mustDraw_ = false;
    const FrameChange& change = memo_.compare(drawn, design_, outW, outH, clearColor);
    drew_ = !change.none();
    if (!drew_) return;
    framesAtSize_ = outW == drawnWidth_ && outH == drawnHeight_ ? framesAtSize_ + 1 : 0;
    drawnWidth_ = outW;
    drawnHeight_ = outH;
    stats_.quads = static_cast<int>(drawn.quads().size());
    lastDrawn_ = nullptr;
    const bool whole = change.whole || rescaled;

    DirtyRects dirty(fit_.area.w, fit_.area.h);
    if (whole) {
        dirty.addWholeFrame();
    } else {
        for (const Rect& box : change.areas) dirty.add(fit_.pixelsOf(box));
    }
    if (dirty.rects().empty()) {
        // Only quads outside the design area changed: the picture is the one shown.
        drew_ = false;
        return;
    }
    const Color4B bars = letterboxColour(list, design_, clearColor);
    if (bars != shownBars_) dirty.addWholeFrame();
    shownBars_ = bars;
    shown_.clear();
    if (!dirty.wholeFrame() && partial_) {
        drawPartsInPlace(drawn, clearColor, dirty);
    } else if (!dirty.wholeFrame() && frameTexture()) {
        drawPartsInKeptFrame(drawn, clearColor, bars, dirty, outW, outH);
    } else {
        // All of it: straight into the output, which spares the copy (on a software card it
        // costs as much as a full-screen layer).
        fillBars(bars, outW, outH);
        drawPart(drawn, clearColor, PixelRect{0, 0, fit_.area.w, fit_.area.h}, fit_.area.x, fit_.area.y);
        frameKept_ = false;
        shown_.push_back(PixelRect{0, 0, outW, outH});
    }
    stats_.pixelsDrawn = dirty.area();
    stats_.pixelsShown = 0;
    for (const PixelRect& r : shown_) stats_.pixelsShown += std::int64_t{r.w} * r.h;
    releaseSentPixels();
    // The buffers pictures went up through are as big as the biggest one (the background);
    // nothing needs them until the next upload.
    if (!reduced_.empty() || !scratch_.empty()) {
        std::vector<std::uint8_t>().swap(reduced_);
        std::vector<std::uint8_t>().swap(scratch_);
    }
}

void GpuRenderer::drawPartsInPlace(const DrawList& list, const Color4B& clearColor, const DirtyRects& dirty) {
    // The back buffer still holds the last frame (it is never swapped, only shown in parts):
    // the parts are drawn again there, and only they are shown.
    for (const PixelRect& part : dirty.rects()) {
        drawPart(list, clearColor, part, fit_.area.x, fit_.area.y);
        shown_.push_back(PixelRect{fit_.area.x + part.x, fit_.area.y + part.y, part.w, part.h});
    }
    frameKept_ = false;
}

void GpuRenderer::drawPartsInKeptFrame(const DrawList& list, const Color4B& clearColor, const Color4B& bars,
                                       DirtyRects& dirty, int outW, int outH) {
    // Drawn into the kept frame, which is then copied out whole (the back buffer is undefined
    // after a swap). A kept frame that does not hold the last frame is drawn whole first.
    if (!frameKept_) dirty.addWholeFrame();
    SDL_SetRenderTarget(renderer_, frame_);
    for (const PixelRect& part : dirty.rects()) drawPart(list, clearColor, part, 0, 0);
    SDL_SetRenderTarget(renderer_, target_);
    fillBars(bars, outW, outH);
    const SDL_Rect area{fit_.area.x, fit_.area.y, fit_.area.w, fit_.area.h};
    SDL_RenderCopy(renderer_, frame_, nullptr, &area);
    frameKept_ = true;
    shown_.push_back(PixelRect{0, 0, outW, outH});
}

const DrawList& GpuRenderer::snappedToPixels(const DrawList& list) {
    snapped_.clear();
    const float sx = fit_.scaleX, sy = fit_.scaleY, height = static_cast<float>(fit_.area.h);
    for (const Quad& q : list.quads()) {
        Quad s = q;
        if (snapsToPixels(q)) {
            // Its left and top edges onto the nearest pixel edge, its size kept. A pixel is
            // covered by where its centre falls, so a quad drawn a texel a pixel covers the same
            // pixels with the same texels as before; one drawn smaller picks its texels from a
            // phase up to half a pixel off, as it would a moment later.
            const float left = s.corners[0].x * sx, top = height - s.corners[3].y * sy;
            const float dx = (std::ceil(left - 0.5f) - left) / sx, dy = (top - std::ceil(top - 0.5f)) / sy;
            for (Vec2& corner : s.corners) corner = Vec2(corner.x + dx, corner.y + dy);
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
    const int f = 1 << level_;
    const float texW = static_cast<float>(std::max(1, (q.texture->getWidth() + f - 1) / f));
    const float texH = static_cast<float>(std::max(1, (q.texture->getHeight() + f - 1) / f));
    return std::fabs(q.u1 - q.u0) * texW >= (c[1].x - c[0].x) * fit_.scaleX - 1e-3f &&
           std::fabs(q.v1 - q.v0) * texH >= (c[3].y - c[0].y) * fit_.scaleY - 1e-3f;
}

SDL_Texture* GpuRenderer::frameTexture() {
    const int w = fit_.area.w, h = fit_.area.h;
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

void GpuRenderer::fillBars(const Color4B& bars, int outW, int outH) {
    const PixelRect& a = fit_.area;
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

void GpuRenderer::drawPart(const DrawList& list, const Color4B& clearColor, const PixelRect& part, int originX,
                           int originY) {
    // Nothing the scene draws past the part reaches the pixels around it (nor, for the whole
    // frame, the bars: our rasteriser's frame ends there too).
    const SDL_Rect clip{originX + part.x, originY + part.y, part.w, part.h};
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
    SDL_RenderFillRect(renderer_, &clip);
    drawQuads(list, clip, static_cast<float>(originX), static_cast<float>(originY));
    SDL_RenderSetClipRect(renderer_, nullptr);
}

void GpuRenderer::drawQuads(const DrawList& list, const SDL_Rect& clip, float left, float top) {
    const float sx = fit_.scaleX, sy = fit_.scaleY;
    const float bottom = top + static_cast<float>(fit_.area.h);
    const float clipLeft = static_cast<float>(clip.x), clipRight = static_cast<float>(clip.x + clip.w);
    const float clipTop = static_cast<float>(clip.y), clipBottom = static_cast<float>(clip.y + clip.h);
    batchTexture_ = nullptr;
    batchPage_ = -1;
    for (const Quad& q : list.quads()) {
        if (q.color.a == 0) continue;
        float xs[4], ys[4];
        for (int k = 0; k < 4; ++k) {
            xs[k] = left + q.corners[k].x * sx;
            ys[k] = bottom - q.corners[k].y * sy;
        }
        // A quad wholly outside the part draws nothing there.
        if (*std::max_element(xs, xs + 4) < clipLeft || *std::min_element(xs, xs + 4) > clipRight ||
            *std::max_element(ys, ys + 4) < clipTop || *std::min_element(ys, ys + 4) > clipBottom) {
            continue;
        }
        Placement place;
        if (q.texture) {
            if (q.texture->getWidth() <= 0 || q.texture->getHeight() <= 0) continue;
            const Placement* found = placementFor(*q.texture);
            if (!found) continue;
            place = *found;
        } else {
            // A solid quad keeps the batch going on the page in use, or starts on the first page.
            if (batchPage_ < 0 && pages_.empty() && newPage(false) < 0) continue;
            place = whitePatch(batchPage_ >= 0 ? batchPage_ : 0);
        }
        const bool replaces = place.opaque && q.color.a == 255;
        if (place.texture != batchTexture_ || replaces != batchReplaces_) {
            flush();
            if (lastDrawn_ && place.texture != lastDrawn_) ++stats_.textureSwitches;
            lastDrawn_ = place.texture;
            batchTexture_ = place.texture;
            batchPage_ = place.page;
            batchReplaces_ = replaces;
        }
        const std::uint8_t a = q.color.a;
        const std::uint8_t r = times(q.color.r, a), g = times(q.color.g, a), b = times(q.color.b, a);
        const float us[4] = {q.u0, q.u1, q.u1, q.u0};
        const float vs[4] = {q.v1, q.v1, q.v0, q.v0};
        const int base = static_cast<int>(vertices_.size());
        for (int k = 0; k < 4; ++k) {
            vertices_.push_back(
                Vertex{xs[k], ys[k], r, g, b, a, place.u + us[k] * place.du, place.v + vs[k] * place.dv});
        }
        for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
    }
    flush();
}

void GpuRenderer::flush() {
    if (indices_.empty()) return;
    if (batchPage_ < 0 && batchTexture_) {
        SDL_SetTextureBlendMode(batchTexture_, batchReplaces_ ? SDL_BLENDMODE_NONE : premultipliedOver());
    }
    SDL_RenderGeometry(renderer_, batchTexture_, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                       static_cast<int>(vertices_.size()), indices_.data(), static_cast<int>(indices_.size()));
    ++stats_.drawCalls;
    vertices_.clear();
    indices_.clear();
}

void GpuRenderer::present() {
    if (!drew_ || target_) return;
    // A window of a new size is swapped twice before it is shown in parts: its driver learns the
    // size at a swap and settles its back buffer on it only at the next (until then a part
    // shown lands in the wrong rows, or past the old buffer's edge, which fails).
    if (partial_ && framesAtSize_ >= 2 && partial_->show(shown_, drawnHeight_)) return;
    SDL_RenderPresent(renderer_);
    // A swap leaves the back buffer undefined: the next frame cannot build on it.
    if (partial_) memo_.forget();
}

bool GpuRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    width = fit_.area.w;
    height = fit_.area.h;
    if (width <= 0 || height <= 0) {
        width = height = 0;
        rgba.clear();
        log("renderer: nothing drawn yet");
        return false;
    }
    rgba.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    // A kept frame holds the design area; a frame drawn whole is read from the output (before
    // it is presented).
    const SDL_Rect area{frameKept_ ? 0 : fit_.area.x, frameKept_ ? 0 : fit_.area.y, width, height};
    if (frameKept_) SDL_SetRenderTarget(renderer_, frame_);
    const bool read = SDL_RenderReadPixels(renderer_, &area, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) == 0;
    if (frameKept_) SDL_SetRenderTarget(renderer_, target_);
    if (!read) log("renderer: cannot read pixels: %s", SDL_GetError());
    return read;
}

bool GpuRenderer::savePng(const std::string& path) {
    std::vector<std::uint8_t> rgba;
    int w = 0, h = 0;
    if (!readPixels(rgba, w, h)) return false;
    return writePngFile(path, rgba.data(), w, h, "renderer");
}

void GpuRenderer::dropUpload(std::uint64_t id) {
    for (std::vector<const Texture*>* held : {&sentPixels_, &decodingAhead_, &keepPixels_}) {
        held->erase(std::remove_if(held->begin(), held->end(), [id](const Texture* t) { return t->getId() == id; }),
                    held->end());
    }
    auto it = placements_.find(id);
    if (it == placements_.end()) return;
    const Placement placement = it->second;
    placements_.erase(it);
    if (placement.page < 0) {
        if (placement.texture) SDL_DestroyTexture(placement.texture);
        return;
    }
    Page& page = pages_[static_cast<std::size_t>(placement.page)];
    if (--page.live == 0) resetPage(placement.page);
}

bool GpuRenderer::sendNewPictures(const DrawList& list, bool mayWait) {
    const bool waits = mayWait && budget_.limited() && framesWaited_ < kLongestWait;
    toSend_.clear();
    keepPixels_.clear();
    for (const Quad& q : list.quads()) {
        if (!q.texture || q.color.a == 0 || q.texture->getWidth() <= 0 || q.texture->getHeight() <= 0 ||
            placements_.count(q.texture->getId()) != 0) {
            continue;
        }
        if (coversDesign(q, design_)) keepPixels_.push_back(q.texture);
        const Rect box = boundsOf(q);
        // Off the design area: never drawn, never sent.
        if (box.getMaxX() < 0 || box.getMinX() > design_.width || box.getMaxY() < 0 || box.getMinY() > design_.height) {
            continue;
        }
        // A new screen's big pictures decode at once, off this thread. A small one decodes here in
        // well under a millisecond, and the workers' memory stays in the big blocks the system
        // takes back when they are freed.
        if (waits && static_cast<long>(q.texture->getWidth()) * q.texture->getHeight() >= kDecodedAheadTexels) {
            q.texture->decodeAhead();
            decodingAhead_.push_back(q.texture);
        }
        toSend_.push_back(q.texture);
    }
    budget_.startFrame();
    bool toGo = false;
    for (const Texture* texture : toSend_) {
        if (placements_.count(texture->getId()) != 0) continue;  // twice in the list
        // A picture still decoding is waited for while the budget lasts, then left for later.
        if (waits && (budget_.spent() || !texture->pixelsReady(budget_.left()))) {
            toGo = true;
            continue;
        }
        placementFor(*texture);
    }
    forgetUnwantedDecodings();
    // Sending that ran past the budget leaves the drawing to the next frame.
    if (waits && (toGo || (stats_.uploads > 0 && budget_.spent()))) {
        ++framesWaited_;
        return false;
    }
    framesWaited_ = 0;
    return true;
}

void GpuRenderer::forgetUnwantedDecodings() {
    // A picture the frame no longer draws (a pressed button let go) would otherwise keep what was
    // decoded for it; one that went up has taken its pixels already.
    std::sort(toSend_.begin(), toSend_.end());
    std::sort(decodingAhead_.begin(), decodingAhead_.end());
    decodingAhead_.erase(std::unique(decodingAhead_.begin(), decodingAhead_.end()), decodingAhead_.end());
    auto kept = decodingAhead_.begin();
    for (const Texture* texture : decodingAhead_) {
        if (placements_.count(texture->getId()) != 0) continue;
        if (!std::binary_search(toSend_.begin(), toSend_.end(), texture)) {
            texture->forgetDecodingAhead();
            continue;
        }
        *kept++ = texture;
    }
    decodingAhead_.erase(kept, decodingAhead_.end());
}

void GpuRenderer::releaseSentPixels() {
    for (const Texture* texture : sentPixels_) texture->releasePixels();
    sentPixels_.clear();
}

const GpuRenderer::Placement* GpuRenderer::placementFor(const Texture& texture) {
    auto it = placements_.find(texture.getId());
    if (it != placements_.end()) {
        if (it->second.texture && it->second.revision != texture.getRevision()) sendChanges(texture, it->second);
        return it->second.texture ? &it->second : nullptr;
    }
    Placement placement;
    const int w = texture.getWidth(), h = texture.getHeight();
    // A picture that changes in place keeps a texture of its own, so that a change is sent as
    // one area of it rather than as the picture again on an atlas page.
    if (texture.changesInPlace() || w > largestAtlased_ || h > largestAtlased_ || !placeOnPage(texture, placement)) {
        const auto [rw, rh] = prepare(texture);
        SDL_Texture* own = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, rw, rh);
        if (own) {
            SDL_UpdateTexture(own, nullptr, reduced_.data(), rw * 4);
            SDL_SetTextureBlendMode(own, premultipliedOver());
            SDL_SetTextureScaleMode(own, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
            ++stats_.uploads;
        } else {
            // Remembered as missing so that it is reported once, not every frame.
            log("renderer: cannot upload texture %s (%dx%d): %s",
                texture.getPath().empty() ? "<memory>" : texture.getPath().c_str(), w, h, SDL_GetError());
        }
        placement = Placement{own, -1, 0, 0, 1, 1, reducedOpaque_, texture.getRevision()};
    }
    // The card holds the picture now; a picture from a file decodes again if our rasteriser,
    // a screenshot or a later upload asks for its pixels. Those of a background go once the frame
    // is drawn: the letterbox colour reads them.
    if (std::find(keepPixels_.begin(), keepPixels_.end(), &texture) != keepPixels_.end()) {
        sentPixels_.push_back(&texture);
    } else {
        texture.releasePixels();
    }
    auto [slot, added] = placements_.emplace(texture.getId(), placement);
    (void)added;
    return slot->second.texture ? &slot->second : nullptr;
}

void GpuRenderer::sendChanges(const Texture& texture, Placement& placement) {
    // At full size only the changed texels go; a reduced picture goes whole (a reduced texel
    // mixes texels on both sides of the changed area's edge).
    PixelRect area = texture.changedSince(placement.revision);
    placement.revision = texture.getRevision();
    if (area.empty()) return;
    int sent = 0;
    if (level_ == 0) {
        const int w = texture.getWidth();
        scratch_.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h) * 4);
        std::uint8_t* out = scratch_.data();
        for (int y = area.y; y < area.y + area.h; ++y) {
            const std::uint8_t* t =
                texture.getPixels().data() +
                (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(area.x)) * 4;
            for (int x = 0; x < area.w; ++x, t += 4, out += 4) premultiplyTexel(t, out);
        }
        const SDL_Rect rect{area.x, area.y, area.w, area.h};
        sent = SDL_UpdateTexture(placement.texture, &rect, scratch_.data(), area.w * 4);
    } else {
        const auto [rw, rh] = prepare(texture);
        (void)rh;
        sent = SDL_UpdateTexture(placement.texture, nullptr, reduced_.data(), rw * 4);
    }
    if (sent != 0) {
        log("renderer: cannot send the changes of a picture made in memory: %s", SDL_GetError());
        return;
    }
    ++stats_.uploads;
}

std::pair<int, int> GpuRenderer::prepare(const Texture& texture) {
    const int w = texture.getWidth(), h = texture.getHeight();
    const int f = 1 << level_;
    const int rw = std::max(1, (w + f - 1) / f), rh = std::max(1, (h + f - 1) / f);
    reduced_.assign(static_cast<std::size_t>(rw) * static_cast<std::size_t>(rh) * 4, 0);
    reducedOpaque_ = true;
    const std::uint8_t* src = texture.getPixels().data();
    if (f == 1) {
        // At full size a texel is only premultiplied, and an opaque one goes as it is (a
        // background of two million texels goes up in a few milliseconds, not tens).
        std::uint8_t* out = reduced_.data();
        const std::uint8_t* end = src + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        for (const std::uint8_t* t = src; t != end; t += 4, out += 4) {
            if (!premultiplyTexel(t, out)) reducedOpaque_ = false;
        }
        return {rw, rh};
    }
    for (int y = 0; y < rh; ++y) {
        for (int x = 0; x < rw; ++x) {
            // The mean of the premultiplied texels the reduced one stands for.
            std::uint32_t sum[4] = {0, 0, 0, 0}, n = 0;
            for (int sy = y * f; sy < std::min(h, y * f + f); ++sy) {
                const std::uint8_t* t =
                    src +
                    (static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x * f)) * 4;
                for (int sx = x * f; sx < std::min(w, x * f + f); ++sx, t += 4, ++n) {
                    const std::uint32_t a = t[3];
                    sum[0] += times(t[0], a);
                    sum[1] += times(t[1], a);
                    sum[2] += times(t[2], a);
                    sum[3] += a;
                }
            }
            std::uint8_t* out =
                &reduced_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(rw) + static_cast<std::size_t>(x)) *
                          4];
            for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
            reducedOpaque_ = reducedOpaque_ && sum[3] == 255 * n;
        }
    }
    return {rw, rh};
}

bool GpuRenderer::setFiltering(bool linear) {
    if (linear == linear_) return false;
    linear_ = linear;
    const SDL_ScaleMode mode = linear ? SDL_ScaleModeLinear : SDL_ScaleModeNearest;
    for (Page& page : pages_) SDL_SetTextureScaleMode(page.texture, mode);
    for (auto& [id, placement] : placements_) {
        if (placement.page < 0 && placement.texture) SDL_SetTextureScaleMode(placement.texture, mode);
    }
    return true;
}

void GpuRenderer::dropEverything() {
    flush();
    for (auto& [id, placement] : placements_) {
        if (placement.page < 0 && placement.texture) SDL_DestroyTexture(placement.texture);
    }
    placements_.clear();
    for (Page& page : pages_) SDL_DestroyTexture(page.texture);
    pages_.clear();
    batchTexture_ = nullptr;
    batchPage_ = -1;
}

bool GpuRenderer::placeOnPage(const Texture& texture, Placement& placement) {
    const bool inMemory = texture.getPath().empty();
    const auto [w, h] = prepare(texture);
    const int paddedW = w + 2 * kPadding, paddedH = h + 2 * kPadding;
    int chosen = -1;
    std::optional<AtlasSpot> spot;
    for (std::size_t i = 0; i < pages_.size() && !spot; ++i) {
        if (pages_[i].inMemory != inMemory) continue;
        spot = pages_[i].packer.insert(paddedW, paddedH);
        if (spot) chosen = static_cast<int>(i);
    }
    if (!spot) {
        chosen = newPage(inMemory);
        if (chosen < 0) chosen = evictPage(inMemory);
        if (chosen < 0) return false;
        spot = pages_[static_cast<std::size_t>(chosen)].packer.insert(paddedW, paddedH);
        if (!spot) return false;
    }
    Page& page = pages_[static_cast<std::size_t>(chosen)];
    if (!uploadPadded(page.texture, *spot, w, h, texture)) return false;
    ++page.live;
    const float size = static_cast<float>(pageSize_);
    placement = Placement{page.texture,
                          chosen,
                          static_cast<float>(spot->x + kPadding) / size,
                          static_cast<float>(spot->y + kPadding) / size,
                          static_cast<float>(w) / size,
                          static_cast<float>(h) / size};
    return true;
}

int GpuRenderer::newPage(bool inMemory) {
    const auto ofKind =
        std::count_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.inMemory == inMemory; });
    if (static_cast<std::size_t>(ofKind) >= kMaxPagesPerKind) return -1;
    SDL_Texture* texture =
        SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, pageSize_, pageSize_);
    if (!texture) {
        log("renderer: cannot make a %dx%d atlas page: %s", pageSize_, pageSize_, SDL_GetError());
        return -1;
    }
    SDL_SetTextureBlendMode(texture, premultipliedOver());
    SDL_SetTextureScaleMode(texture, linear_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    pages_.push_back(Page{texture, AtlasPacker(pageSize_, pageSize_), 0, inMemory, {}});
    const int index = static_cast<int>(pages_.size()) - 1;
    resetPage(index);
    return index;
}

int GpuRenderer::evictPage(bool inMemory) {
    int chosen = -1;
    for (std::size_t i = 0; i < pages_.size(); ++i) {
        if (pages_[i].inMemory != inMemory) continue;
        if (chosen < 0 || pages_[i].live < pages_[static_cast<std::size_t>(chosen)].live) chosen = static_cast<int>(i);
    }
    if (chosen < 0) return -1;
    // What is batched so far was placed on the old page; it is sent before the page changes.
    flush();
    for (auto it = placements_.begin(); it != placements_.end();) {
        it = it->second.page == chosen ? placements_.erase(it) : std::next(it);
    }
    resetPage(chosen);
    return chosen;
}

void GpuRenderer::resetPage(int index) {
    Page& page = pages_[static_cast<std::size_t>(index)];
    page.packer.reset();
    page.live = 0;
    page.white = page.packer.insert(kWhiteSize, kWhiteSize).value_or(AtlasSpot{});
    const std::vector<std::uint8_t> white(kWhiteSize * kWhiteSize * 4, 255);
    const SDL_Rect area{page.white.x, page.white.y, kWhiteSize, kWhiteSize};
    SDL_UpdateTexture(page.texture, &area, white.data(), kWhiteSize * 4);
}

GpuRenderer::Placement GpuRenderer::whitePatch(int page) const {
    const Page& p = pages_[static_cast<std::size_t>(page)];
    const float size = static_cast<float>(pageSize_);
    // The middle of the patch: linear filtering there sees white only.
    return Placement{p.texture,
                     page,
                     (static_cast<float>(p.white.x) + 1.5f) / size,
                     (static_cast<float>(p.white.y) + 1.5f) / size,
                     1.0f / size,
                     1.0f / size};
}

bool GpuRenderer::uploadPadded(SDL_Texture* page, const AtlasSpot& spot, int w, int h, const Texture& texture) {
    // `reduced_` holds the picture as it goes up (premultiplied, at the level's size).
    const int pw = w + 2 * kPadding, ph = h + 2 * kPadding;
    scratch_.resize(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph) * 4);
    for (int y = 0; y < ph; ++y) {
        const int sy = std::clamp(y - kPadding, 0, h - 1);
        const std::uint8_t* row = reduced_.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) * 4;
        std::uint8_t* out = scratch_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pw) * 4;
        for (int x = 0; x < pw; ++x, out += 4) {
            const std::uint8_t* t = row + static_cast<std::size_t>(std::clamp(x - kPadding, 0, w - 1)) * 4;
            std::copy(t, t + 4, out);
        }
    }
    const SDL_Rect area{spot.x, spot.y, pw, ph};
    if (SDL_UpdateTexture(page, &area, scratch_.data(), pw * 4) != 0) {
        log("renderer: cannot upload texture %s into an atlas page: %s",
            texture.getPath().empty() ? "<memory>" : texture.getPath().c_str(), SDL_GetError());
        return false;
    }
    ++stats_.uploads;
    return true;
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
