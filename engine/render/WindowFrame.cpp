// The design area's place in a window, the letterbox colour and the frame memo.
#include "engine/render/WindowFrame.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace engine {

namespace {

// A quad reaching this close to the design area's edges (in points) covers it.
constexpr float kCoverSlack = 1.0f;

bool coversDesign(const Quad& q, const Size& design) {
    float minX = q.corners[0].x, maxX = minX, minY = q.corners[0].y, maxY = minY;
    for (const Vec2& c : q.corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    const bool axisAligned =
        std::fabs(q.corners[0].y - q.corners[1].y) < 1e-3f && std::fabs(q.corners[0].x - q.corners[3].x) < 1e-3f;
    return axisAligned && minX <= kCoverSlack && minY <= kCoverSlack && maxX >= design.width - kCoverSlack &&
           maxY >= design.height - kCoverSlack;
}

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

PixelRect fitDesignInto(const Size& design, int outW, int outH) {
    if (!(design.width > 0 && design.height > 0) || outW <= 0 || outH <= 0) return PixelRect{0, 0, outW, outH};
    const double scale = std::min(static_cast<double>(outW) / design.width, static_cast<double>(outH) / design.height);
    const int w = std::clamp(static_cast<int>(std::lround(design.width * scale)), 1, outW);
    const int h = std::clamp(static_cast<int>(std::lround(design.height * scale)), 1, outH);
    return PixelRect{(outW - w) / 2, (outH - h) / 2, w, h};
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

bool FrameMemo::same(const DrawList& list) const {
    const auto& quads = list.quads();
    if (quads.size() != quads_.size()) return false;
    for (std::size_t i = 0; i < quads.size(); ++i) {
        const Quad& a = quads[i];
        const Entry& b = quads_[i];
        const std::uint64_t id = a.texture ? a.texture->getId() : 0;
        if (a.texture != b.quad.texture || id != b.textureId) return false;
        if (std::memcmp(a.corners, b.quad.corners, sizeof a.corners) != 0) return false;
        if (a.u0 != b.quad.u0 || a.v0 != b.quad.v0 || a.u1 != b.quad.u1 || a.v1 != b.quad.v1) return false;
        if (!(a.color == b.quad.color)) return false;
    }
    return true;
}

bool FrameMemo::changed(const DrawList& list, const Size& design, int outW, int outH, const Color4B& clear) {
    if (valid_ && clear == clear_ && design == design_ && outW == outW_ && outH == outH_ && same(list)) {
        return false;
    }
    quads_.clear();
    quads_.reserve(list.quads().size());
    for (const Quad& q : list.quads()) quads_.push_back(Entry{q, q.texture ? q.texture->getId() : 0});
    design_ = design;
    outW_ = outW;
    outH_ = outH;
    clear_ = clear;
    valid_ = true;
    return true;
}

}  // namespace engine
