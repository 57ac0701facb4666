// Gathering a frame's quads into geometry calls on the graphics card.
#include "engine/render/gpu/QuadBatch.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/render/DrawList.h"
#include "engine/render/WindowFrame.h"
#include "engine/render/gpu/GpuAtlas.h"
#include "engine/render/image/Texture.h"

namespace engine {

namespace {

// Widening the width first makes the product 64 bit, so a large rectangle cannot overflow int.
std::int64_t areaOf(const PixelRect& r) { return r.empty() ? 0 : std::int64_t{r.w} * r.h; }

// A plain sum, so it equals the pixels covered only while the parts do not overlap.
std::int64_t areaOf(const std::vector<PixelRect>& parts) {
    std::int64_t area = 0;
    for (const PixelRect& r : parts) area += areaOf(r);
    return area;
}

// The pixels a quad with those corners may touch, cut to the clip.
PixelRect touched(const float* xs, const float* ys, const SDL_Rect& clip) {
    // The low edges round down and the high ones up, so a partly covered pixel counts as touched:
    // xs from 10.3 to 20.2 give x 10 and width 11.
    const int x0 = std::max(clip.x, static_cast<int>(std::floor(*std::min_element(xs, xs + 4))));
    const int y0 = std::max(clip.y, static_cast<int>(std::floor(*std::min_element(ys, ys + 4))));
    const int x1 = std::min(clip.x + clip.w, static_cast<int>(std::ceil(*std::max_element(xs, xs + 4))));
    const int y1 = std::min(clip.y + clip.h, static_cast<int>(std::ceil(*std::max_element(ys, ys + 4))));
    if (x1 <= x0 || y1 <= y0) return {};
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

// The figures add up over every draw until the next call here. With lastDrawn_ null, the frame's
// first batch does not count as a texture switch.
void QuadBatch::startFrame() {
    lastDrawn_ = nullptr;
    drawCalls_ = 0;
    textureSwitches_ = 0;
    pixelsLeftOut_ = 0;
}

void QuadBatch::draw(const DrawList& list, const DesignFit& fit, const SDL_Rect& clip, float left, float top,
                     std::size_t first, std::size_t end, const DrawBelow& below) {
    const float sx = fit.scaleX, sy = fit.scaleY;
    // Design y grows upwards and the output's downwards, so corners are measured back from this
    // edge: with top 0, height 600 and scale 2, a corner at y 100 lands on row 400.
    const float bottom = top + static_cast<float>(fit.area.h);
    const float clipLeft = static_cast<float>(clip.x), clipRight = static_cast<float>(clip.x + clip.w);
    const float clipTop = static_cast<float>(clip.y), clipBottom = static_cast<float>(clip.y + clip.h);
    const PixelRect whole{clip.x, clip.y, clip.w, clip.h};
    if (leaveOutHidden_) {
        // This has to come before the calls of shown below, which ask what it found. A texture
        // without a placement is answered with an empty Picture.
        hidden_.find(list, fit, whole, left, top, first, end, [this](const Texture& texture) {
            const GpuAtlas::Placement* place = atlas_.placementFor(texture);
            return place ? HiddenParts::Picture{place->width, place->height, place->opaqueInside}
                         : HiddenParts::Picture{};
        });
    } else {
        hidden_.forget();
    }
    const std::vector<PixelRect>& belowShows = hidden_.shown(whole, first);
    pixelsLeftOut_ += areaOf(whole) - areaOf(belowShows);
    // What lies under goes first, because the quads blend over it or replace it.
    if (!belowShows.empty()) below(belowShows);

    // Each draw starts with no texture and no page, so the first textured quad opens a new batch.
    batchTexture_ = nullptr;
    batchPage_ = -1;
    const std::vector<Quad>& quads = list.quads();
    end = std::min(end, quads.size());
    for (std::size_t i = first; i < end; ++i) {
        const Quad& q = quads[i];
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
        const PixelRect reach = touched(xs, ys, clip);
        const std::vector<PixelRect>& shows = hidden_.shown(reach, i + 1);
        // Only quads after this one can hide it, hence i + 1. A reach of 100 x 50 of which 100 x
        // 20 shows leaves out 3000 pixels.
        const std::int64_t leftOut = areaOf(reach) - areaOf(shows);
        if (!reach.empty() && shows.empty()) {
            pixelsLeftOut_ += leftOut;
            continue;
        }
        GpuAtlas::Placement place;
        if (q.texture) {
            if (q.texture->getWidth() <= 0 || q.texture->getHeight() <= 0) continue;
            const GpuAtlas::Placement* found = atlas_.placementFor(*q.texture);
            if (!found) continue;
            place = *found;
        } else {
            // A solid quad keeps the batch going on the page in use, or starts on the first page.
            const std::optional<GpuAtlas::Placement> white = atlas_.solidPatch(batchPage_);
            if (!white) continue;
            place = *white;
        }
        // When every source alpha is 255, blending over gives the source itself, so writing it
        // directly looks the same.
        const bool replaces = place.opaque && q.color.a == 255;
        const bool inParts = leftOut > 0;
        // A quad drawn in parts needs a batch of its own, since the clip set for each part would
        // cut the earlier quads too. The flush precedes the new batch state because send reads the
        // texture and mode of the quads already gathered.
        if (place.texture != batchTexture_ || replaces != batchReplaces_ || inParts) {
            flush();
            if (lastDrawn_ && place.texture != lastDrawn_) ++textureSwitches_;
            lastDrawn_ = place.texture;
            batchTexture_ = place.texture;
            batchPage_ = place.page;
            batchReplaces_ = replaces;
        }
        const std::uint8_t a = q.color.a;
        const std::uint8_t r = premultipliedChannel(q.color.r, a), g = premultipliedChannel(q.color.g, a),
                           b = premultipliedChannel(q.color.b, a);
        // Corners 0 and 1 take v1, corners 2 and 3 take v0. The picture's own 0..1 range is then
        // mapped into its placement: u 0.5 with place.u 0.25 and du 0.5 gives 0.5.
        const float us[4] = {q.u0, q.u1, q.u1, q.u0};
        const float vs[4] = {q.v1, q.v1, q.v0, q.v0};
        const int base = static_cast<int>(vertices_.size());
        for (int k = 0; k < 4; ++k) {
            vertices_.push_back(
                Vertex{xs[k], ys[k], r, g, b, a, place.u + us[k] * place.du, place.v + vs[k] * place.dv});
        }
        // Two triangles share the diagonal from corner 0 to 2; base shifts them past the earlier
        // quads, so a second quad uses 4, 5, 6 and 4, 6, 7.
        for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
        if (inParts) {
            // The same triangles, clipped to each part that shows: the pixels drawn are those
            // the whole quad draws there.
            pixelsLeftOut_ += leftOut;
            sendInParts(shows, clip);
        }
    }
    // Nothing gathered outlives the draw, whose clip and placements it depends on.
    flush();
}

// The same vertices are sent once per part, each a draw call of its own, so they are cleared only
// after the last. The whole clip must be back before the next quad is gathered.
void QuadBatch::sendInParts(const std::vector<PixelRect>& parts, const SDL_Rect& clip) {
    for (const PixelRect& part : parts) {
        const SDL_Rect r{part.x, part.y, part.w, part.h};
        SDL_RenderSetClipRect(renderer_, &r);
        send();
    }
    SDL_RenderSetClipRect(renderer_, &clip);
    vertices_.clear();
    indices_.clear();
}

// The batch's texture, page and mode stay set, so later quads that match can go on with them.
void QuadBatch::flush() {
    send();
    vertices_.clear();
    indices_.clear();
}

void QuadBatch::send() {
    static_assert(sizeof(SDL_Vertex) == sizeof(Vertex) && offsetof(SDL_Vertex, color) == offsetof(Vertex, r) &&
                      offsetof(SDL_Vertex, tex_coord) == offsetof(Vertex, u),
                  "the batch's vertex must be laid out as SDL's");
    // An empty batch neither touches the renderer nor counts as a draw call.
    if (indices_.empty()) return;
    // The blend mode stays with the texture, so it is set before each call, as the same picture
    // may be drawn opaque once and faded the next time.
    if (batchPage_ < 0 && batchTexture_) {
        SDL_SetTextureBlendMode(batchTexture_, batchReplaces_ ? SDL_BLENDMODE_NONE : premultipliedOver());
    }
    SDL_RenderGeometry(renderer_, batchTexture_, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                       static_cast<int>(vertices_.size()), indices_.data(), static_cast<int>(indices_.size()));
    ++drawCalls_;
}

}  // namespace engine
