// The design area's place in a window, the letterbox colour and the frame memo.
#include "engine/render/WindowFrame.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace engine {

namespace {

// A quad reaching this close to the design area's edges (in points) covers it.
constexpr float kCoverSlack = 1.0f;

struct Mean {
    std::uint64_t r = 0, g = 0, b = 0, a = 0, n = 0;
    void add(const std::uint8_t* p) {
        r += p[0];
        g += p[1];
        b += p[2];
        a += p[3];
        ++n;
    }
};

// The mean texel along the edges of the part of the picture the quad shows.
Mean edgeMean(const Texture& t, const Quad& q) {
    const int w = t.getWidth(), h = t.getHeight();
    auto column = [w](float u) {
        return std::clamp(static_cast<int>(std::floor(u * static_cast<float>(w))), 0, w - 1);
    };
    auto row = [h](float v) { return std::clamp(static_cast<int>(std::floor(v * static_cast<float>(h))), 0, h - 1); };
    const int x0 = std::min(column(q.u0), column(q.u1)), x1 = std::max(column(q.u0), column(q.u1));
    const int y0 = std::min(row(q.v0), row(q.v1)), y1 = std::max(row(q.v0), row(q.v1));
    const std::uint8_t* px = t.getPixels().data();
    auto at = [&](int x, int y) {
        return px + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
    };
    Mean m;
    for (int x = x0; x <= x1; ++x) {
        m.add(at(x, y0));
        m.add(at(x, y1));
    }
    for (int y = y0; y <= y1; ++y) {
        m.add(at(x0, y));
        m.add(at(x1, y));
    }
    return m;
}

// The edge mean of the picture last asked about: the background stays the same for many frames,
// and a picture the card holds has given back its pixels, which would decode again each frame.
// A picture never changes under its id (ids are never reused) unless it changes in place, which
// its revision tells.
struct EdgeMemo {
    std::uint64_t id = 0;
    std::uint64_t revision = 0;
    float u0 = 0, v0 = 0, u1 = 0, v1 = 0;
    Mean mean;
};

Mean rememberedEdgeMean(const Texture& t, const Quad& q) {
    static EdgeMemo memo;
    if (memo.id == t.getId() && memo.revision == t.getRevision() && memo.u0 == q.u0 && memo.v0 == q.v0 &&
        memo.u1 == q.u1 && memo.v1 == q.v1) {
        return memo.mean;
    }
    // Left as it was found: pixels decoded only for this go again.
    const bool held = t.holdsPixels();
    memo = EdgeMemo{t.getId(), t.getRevision(), q.u0, q.v0, q.u1, q.v1, edgeMean(t, q)};
    if (!held) t.releasePixels();
    return memo.mean;
}

std::uint8_t tinted(std::uint64_t sum, std::uint64_t n, std::uint8_t tint) {
    return static_cast<std::uint8_t>((sum * tint / 255 + n / 2) / n);
}

}  // namespace

DesignFit fitDesignInto(const Size& design, int outW, int outH) {
    if (!(design.width > 0 && design.height > 0) || outW <= 0 || outH <= 0) return DesignFit{{0, 0, outW, outH}};
    const double scale = std::min(static_cast<double>(outW) / design.width, static_cast<double>(outH) / design.height);
    const int w = std::clamp(static_cast<int>(std::lround(design.width * scale)), 1, outW);
    const int h = std::clamp(static_cast<int>(std::lround(design.height * scale)), 1, outH);
    return DesignFit{{(outW - w) / 2, (outH - h) / 2, w, h},
                     static_cast<float>(w) / design.width,
                     static_cast<float>(h) / design.height};
}

PixelRect DesignFit::pixelsOf(const Rect& box) const {
    // Design y grows upwards, pixel rows downwards.
    const float left = box.getMinX() * scaleX, right = box.getMaxX() * scaleX;
    const float top = static_cast<float>(area.h) - box.getMaxY() * scaleY;
    const float bottom = static_cast<float>(area.h) - box.getMinY() * scaleY;
    // Far outside (or not a number): nothing of the area; the clamps keep the casts defined.
    const auto edge = [](float v, int limit) {
        return static_cast<int>(std::clamp(v, -1.0f, static_cast<float>(limit) + 1.0f));
    };
    const int x0 = std::max(0, edge(std::floor(left), area.w) - 1);
    const int y0 = std::max(0, edge(std::floor(top), area.h) - 1);
    const int x1 = std::min(area.w, edge(std::ceil(right), area.w) + 1);
    const int y1 = std::min(area.h, edge(std::ceil(bottom), area.h) + 1);
    if (!(left <= right && top <= bottom) || x1 <= x0 || y1 <= y0) return PixelRect{};
    return PixelRect{x0, y0, x1 - x0, y1 - y0};
}

Rect boundsOf(const Quad& q) {
    float minX = q.corners[0].x, maxX = minX, minY = q.corners[0].y, maxY = minY;
    for (const Vec2& c : q.corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

bool coversDesign(const Quad& q, const Size& design) {
    const Rect b = boundsOf(q);
    const bool axisAligned =
        std::fabs(q.corners[0].y - q.corners[1].y) < 1e-3f && std::fabs(q.corners[0].x - q.corners[3].x) < 1e-3f;
    return axisAligned && b.getMinX() <= kCoverSlack && b.getMinY() <= kCoverSlack &&
           b.getMaxX() >= design.width - kCoverSlack && b.getMaxY() >= design.height - kCoverSlack;
}

Color4B letterboxColour(const DrawList& list, const Size& design, const Color4B& fallback) {
    const auto& quads = list.quads();
    for (auto it = quads.rbegin(); it != quads.rend(); ++it) {
        const Quad& q = *it;
        if (q.color.a != 255 || !coversDesign(q, design)) continue;
        if (!q.texture) return Color4B(q.color.r, q.color.g, q.color.b, 255);
        if (q.texture->getWidth() <= 0 || q.texture->getHeight() <= 0) continue;
        const Mean m = rememberedEdgeMean(*q.texture, q);
        // A see-through picture is no background; whatever is under it shows through.
        if (m.a < m.n * 250) continue;
        return Color4B(tinted(m.r, m.n, q.color.r), tinted(m.g, m.n, q.color.g), tinted(m.b, m.n, q.color.b), 255);
    }
    return fallback;
}

namespace {

// Texels past the inked rectangle that may still colour a pixel: a filtered sample reaches a
// texel beyond, and a picture that went up at a quarter size mixes four texels into one.
constexpr int kInkMargin = 8;

// Where a quad may colour pixels: its bounds, or for a picture with clear borders (a cloud) the
// part of the quad that shows the inked texels and their margin. Only for a parallelogram (what
// nodes make), on which the picture lies as an affine map.
Rect reachOf(const Quad& q) {
    const Rect bounds = boundsOf(q);
    if (!q.texture) return bounds;
    const int w = q.texture->getWidth(), h = q.texture->getHeight();
    const PixelRect ink = q.texture->inkedArea();
    if (w <= 0 || h <= 0 || (ink.w == w && ink.h == h) || q.u0 == q.u1 || q.v0 == q.v1) return bounds;
    const Vec2* c = q.corners;
    const Vec2 across(c[1].x - c[0].x, c[1].y - c[0].y), up(c[3].x - c[0].x, c[3].y - c[0].y);
    if (std::fabs(c[0].x + across.x + up.x - c[2].x) > 1e-3f || std::fabs(c[0].y + across.y + up.y - c[2].y) > 1e-3f) {
        return bounds;
    }
    // The inked texels as fractions of the quad: s across from its left side (u0), t up from
    // its bottom (v1, v counting from the top of the picture).
    const auto fraction = [](float at, float from, float to) {
        return std::clamp((at - from) / (to - from), 0.0f, 1.0f);
    };
    const float ua = static_cast<float>(std::max(0, ink.x - kInkMargin)) / static_cast<float>(w);
    const float ub = static_cast<float>(std::min(w, ink.x + ink.w + kInkMargin)) / static_cast<float>(w);
    const float va = static_cast<float>(std::max(0, ink.y - kInkMargin)) / static_cast<float>(h);
    const float vb = static_cast<float>(std::min(h, ink.y + ink.h + kInkMargin)) / static_cast<float>(h);
    const float s0 = fraction(ua, q.u0, q.u1), s1 = fraction(ub, q.u0, q.u1);
    const float t0 = fraction(va, q.v1, q.v0), t1 = fraction(vb, q.v1, q.v0);
    float minX = bounds.getMaxX(), maxX = bounds.getMinX(), minY = bounds.getMaxY(), maxY = bounds.getMinY();
    for (const float s : {s0, s1}) {
        for (const float t : {t0, t1}) {
            const float x = c[0].x + s * across.x + t * up.x, y = c[0].y + s * across.y + t * up.y;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

}  // namespace

bool FrameMemo::Entry::operator==(const Quad& q) const {
    const std::uint64_t id = q.texture ? q.texture->getId() : 0;
    const std::uint64_t now = q.texture ? q.texture->getRevision() : 0;
    return q.texture == quad.texture && id == textureId && now == revision &&
           std::equal(std::begin(q.corners), std::end(q.corners), std::begin(quad.corners)) && q.u0 == quad.u0 &&
           q.v0 == quad.v0 && q.u1 == quad.u1 && q.v1 == quad.v1 && q.color == quad.color;
}

void FrameMemo::findAreas(const DrawList& list) {
    const auto& quads = list.quads();
    const std::size_t n = quads_.size(), m = quads.size();
    if (n == m) {
        // The same count: quad for quad (what moves, fades or changes its picture).
        for (std::size_t i = 0; i < n; ++i) {
            if (quads_[i] == quads[i]) continue;
            change_.areas.push_back(quads_[i].reach);
            change_.areas.push_back(reachOf(quads[i]));
        }
        return;
    }
    // Quads came or went: what lies between the longest common start and end differs.
    std::size_t start = 0;
    while (start < n && start < m && quads_[start] == quads[start]) ++start;
    std::size_t end = 0;
    while (end < n - start && end < m - start && quads_[n - 1 - end] == quads[m - 1 - end]) ++end;
    for (std::size_t i = start; i < n - end; ++i) change_.areas.push_back(quads_[i].reach);
    for (std::size_t i = start; i < m - end; ++i) change_.areas.push_back(reachOf(quads[i]));
}

const FrameChange& FrameMemo::compare(const DrawList& list, const Size& design, int outW, int outH,
                                      const Color4B& clear) {
    change_.areas.clear();
    change_.whole = !(valid_ && clear == clear_ && design == design_ && outW == outW_ && outH == outH_);
    if (!change_.whole) findAreas(list);
    if (change_.none()) return change_;
    remember(list);
    design_ = design;
    outW_ = outW;
    outH_ = outH;
    clear_ = clear;
    valid_ = true;
    return change_;
}

void FrameMemo::remember(const DrawList& list) {
    quads_.clear();
    quads_.reserve(list.quads().size());
    for (const Quad& q : list.quads()) {
        quads_.push_back(
            Entry{q, q.texture ? q.texture->getId() : 0, q.texture ? q.texture->getRevision() : 0, reachOf(q)});
    }
}

}  // namespace engine
