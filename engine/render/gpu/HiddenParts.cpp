// Finding what opaque quads hide, and cutting the hidden pixels out of the quads under them.
#include "engine/render/gpu/HiddenParts.h"

#include <algorithm>
#include <cmath>

#include "engine/render/DrawList.h"
#include "engine/render/WindowFrame.h"
#include "engine/render/image/Texture.h"

namespace engine {

namespace {

// A hider smaller than this many pixels spares too little to look for.
constexpr std::int64_t kSmallestHider = 32 * 32;
// A quad is drawn in parts only when that leaves out at least a tile of a software card's
// rasteriser (every part is one more call), and in at most this many parts.
constexpr std::int64_t kWorthCutting = 64 * 64;
constexpr std::size_t kMostParts = 12;

std::int64_t areaOf(const PixelRect& r) { return r.empty() ? 0 : std::int64_t{r.w} * r.h; }

PixelRect intersection(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.w, b.x + b.w), y1 = std::min(a.y + a.h, b.y + b.h);
    if (x1 <= x0 || y1 <= y0) return {};
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

// What is left of `a` once `b` is taken out: up to four rectangles (the bands above and below
// `b` across the whole of `a`, and those left and right of it).
void subtract(const PixelRect& a, const PixelRect& b, std::vector<PixelRect>& out) {
    const PixelRect common = intersection(a, b);
    if (common.empty()) {
        out.push_back(a);
        return;
    }
    const int aRight = a.x + a.w, aBottom = a.y + a.h;
    const int cRight = common.x + common.w, cBottom = common.y + common.h;
    if (common.y > a.y) out.push_back(PixelRect{a.x, a.y, a.w, common.y - a.y});
    if (cBottom < aBottom) out.push_back(PixelRect{a.x, cBottom, a.w, aBottom - cBottom});
    if (common.x > a.x) out.push_back(PixelRect{a.x, common.y, common.x - a.x, common.h});
    if (cRight < aRight) out.push_back(PixelRect{cRight, common.y, aRight - cRight, common.h});
}

// Where along one axis a quad's samples come only from its picture's opaque texels. The quad
// runs from s0 to s1 on screen while its texture coordinate runs from t0 to t1 (0..1 of the
// picture, `size` texels); the opaque texels are in0 up to in1. A sample is the texel its
// coordinate falls in, or (filtered) the two whose centres are round it: a coordinate at least
// half a texel inside touches opaque texels only, and a whole texel leaves room for rounding.
bool opaqueSpan(float t0, float t1, int size, int in0, int in1, float s0, float s1, float& from, float& to) {
    const float inner0 = static_cast<float>(in0) + 1.0f, inner1 = static_cast<float>(in1) - 1.0f;
    if (size <= 0 || inner1 <= inner0) return false;
    const float texels0 = t0 * static_cast<float>(size), texels1 = t1 * static_cast<float>(size);
    if (texels0 == texels1) {
        // One coordinate all along: opaque or not.
        if (texels0 < inner0 || texels0 > inner1) return false;
        from = s0;
        to = s1;
        return true;
    }
    const auto screenAt = [&](float texel) { return s0 + (texel - texels0) / (texels1 - texels0) * (s1 - s0); };
    const float a = screenAt(inner0), b = screenAt(inner1);
    from = std::max(s0, std::min(a, b));
    to = std::min(s1, std::max(a, b));
    return to > from;
}

}  // namespace

PixelRect HiddenParts::hiddenBy(const Quad& q, float x0, float x1, float yTop, float yBottom, const Picture* picture) {
    float left = x0, right = x1, top = yTop, bottom = yBottom;
    if (q.texture) {
        if (!picture) return {};
        const PixelRect& in = picture->opaqueInside;
        if (in.empty() || !opaqueSpan(q.u0, q.u1, picture->width, in.x, in.x + in.w, x0, x1, left, right) ||
            !opaqueSpan(q.v0, q.v1, picture->height, in.y, in.y + in.h, yTop, yBottom, top, bottom)) {
            return {};
        }
    }
    // The pixels whose centres lie inside, less one round the edge.
    const int px0 = static_cast<int>(std::ceil(left - 0.5f)) + 1, px1 = static_cast<int>(std::floor(right - 0.5f)) - 1;
    const int py0 = static_cast<int>(std::ceil(top - 0.5f)) + 1, py1 = static_cast<int>(std::floor(bottom - 0.5f)) - 1;
    if (px1 < px0 || py1 < py0) return {};
    return PixelRect{px0, py0, px1 - px0 + 1, py1 - py0 + 1};
}

void HiddenParts::find(const DrawList& list, const DesignFit& fit, const PixelRect& clip, float left, float top,
                       std::size_t first, std::size_t end, const PictureOf& pictureOf) {
    hiders_.clear();
    const float sx = fit.scaleX, sy = fit.scaleY;
    const float bottom = top + static_cast<float>(fit.area.h);
    const std::vector<Quad>& quads = list.quads();
    end = std::min(end, quads.size());
    for (std::size_t i = first; i < end; ++i) {
        const Quad& q = quads[i];
        const Vec2* c = q.corners;
        const bool upright = c[0].y == c[1].y && c[2].y == c[3].y && c[0].x == c[3].x && c[1].x == c[2].x &&
                             c[1].x > c[0].x && c[3].y > c[0].y;
        if (q.color.a != 255 || !upright) continue;
        const float x0 = left + c[0].x * sx, x1 = left + c[1].x * sx;
        const float yTop = bottom - c[3].y * sy, yBottom = bottom - c[0].y * sy;
        if ((x1 - x0) * (yBottom - yTop) < static_cast<float>(kSmallestHider)) continue;
        Picture picture;
        if (q.texture) {
            if (q.texture->getWidth() <= 0 || q.texture->getHeight() <= 0) continue;
            picture = pictureOf(*q.texture);
        }
        const PixelRect hidden = intersection(hiddenBy(q, x0, x1, yTop, yBottom, &picture), clip);
        if (areaOf(hidden) >= kSmallestHider) hiders_.push_back(Hider{i, hidden});
    }
}

const std::vector<PixelRect>& HiddenParts::shown(const PixelRect& rect, std::size_t from) {
    shown_.clear();
    if (rect.empty()) return shown_;
    shown_.push_back(rect);
    // The hiders drawn later that reach the rectangle, the most they hide of it first: the few
    // parts go to what spares most (the middle of a panel before its edges).
    reaching_.clear();
    const auto later = std::lower_bound(hiders_.begin(), hiders_.end(), from,
                                        [](const Hider& h, std::size_t i) { return h.index < i; });
    for (auto it = later; it != hiders_.end(); ++it) {
        const PixelRect common = intersection(it->rect, rect);
        if (!common.empty()) reaching_.push_back(Reach{areaOf(common), it->rect});
    }
    std::stable_sort(reaching_.begin(), reaching_.end(),
                     [](const Reach& a, const Reach& b) { return a.hidden > b.hidden; });
    std::int64_t left = areaOf(rect);
    for (const Reach& hider : reaching_) {
        if (shown_.empty()) break;
        cut_.clear();
        for (const PixelRect& part : shown_) subtract(part, hider.rect, cut_);
        std::int64_t stillShown = 0;
        for (const PixelRect& part : cut_) stillShown += areaOf(part);
        // A hider is passed over past a few parts, or when it spares too little for the parts it
        // adds: what is left is still all that shows, and more. One that hides all that is left
        // always goes.
        const bool worth = cut_.empty() || (cut_.size() <= kMostParts && left - stillShown >= kWorthCutting);
        if (worth) {
            shown_.swap(cut_);
            left = stillShown;
        }
    }
    if (!shown_.empty() && areaOf(rect) - left < kWorthCutting) shown_.assign(1, rect);
    return shown_;
}

}  // namespace engine
