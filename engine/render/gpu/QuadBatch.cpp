// Gathering a frame's quads into geometry calls on the graphics card.
#include "engine/render/gpu/QuadBatch.h"

#include <SDL.h>

#include <algorithm>
#include <cstddef>

#include "engine/render/DrawList.h"
#include "engine/render/WindowFrame.h"
#include "engine/render/gpu/GpuAtlas.h"
#include "engine/render/image/Texture.h"

namespace engine {

void QuadBatch::startFrame() {
    lastDrawn_ = nullptr;
    drawCalls_ = 0;
    textureSwitches_ = 0;
}

void QuadBatch::draw(const DrawList& list, const DesignFit& fit, const SDL_Rect& clip, float left, float top,
                     std::size_t first, std::size_t end) {
    const float sx = fit.scaleX, sy = fit.scaleY;
    const float bottom = top + static_cast<float>(fit.area.h);
    const float clipLeft = static_cast<float>(clip.x), clipRight = static_cast<float>(clip.x + clip.w);
    const float clipTop = static_cast<float>(clip.y), clipBottom = static_cast<float>(clip.y + clip.h);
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
        const bool replaces = place.opaque && q.color.a == 255;
        if (place.texture != batchTexture_ || replaces != batchReplaces_) {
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

void QuadBatch::flush() {
    static_assert(sizeof(SDL_Vertex) == sizeof(Vertex) && offsetof(SDL_Vertex, color) == offsetof(Vertex, r) &&
                      offsetof(SDL_Vertex, tex_coord) == offsetof(Vertex, u),
                  "the batch's vertex must be laid out as SDL's");
    if (indices_.empty()) return;
    if (batchPage_ < 0 && batchTexture_) {
        SDL_SetTextureBlendMode(batchTexture_, batchReplaces_ ? SDL_BLENDMODE_NONE : premultipliedOver());
    }
    SDL_RenderGeometry(renderer_, batchTexture_, reinterpret_cast<const SDL_Vertex*>(vertices_.data()),
                       static_cast<int>(vertices_.size()), indices_.data(), static_cast<int>(indices_.size()));
    ++drawCalls_;
    vertices_.clear();
    indices_.clear();
}

}  // namespace engine
