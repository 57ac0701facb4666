// Our span rasteriser for off-screen targets: axis-aligned quads as scaled blits, any other quad
// as a convex polygon with affine texture mapping; straight-alpha blending with tint.
#include "engine/render/software/SoftwareRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/render/RenderPaths.h"
#include "engine/render/image/PngFile.h"

namespace engine {

namespace {

// x / 255, rounded, for x in 0 .. 255 * 255.
inline std::uint32_t div255(std::uint32_t x) {
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// Straight-alpha "over": the source (r, g, b) at alpha a onto the destination pixel.
inline void blend(std::uint8_t* d, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    if (a == 0) return;
    if (a == 255) {
        d[0] = static_cast<std::uint8_t>(r);
        d[1] = static_cast<std::uint8_t>(g);
        d[2] = static_cast<std::uint8_t>(b);
        d[3] = 255;
        return;
    }
    const std::uint32_t da = d[3];
    const std::uint32_t ia = 255 - a;
    if (da == 255) {
        d[0] = static_cast<std::uint8_t>(div255(r * a + d[0] * ia));
        d[1] = static_cast<std::uint8_t>(div255(g * a + d[1] * ia));
        d[2] = static_cast<std::uint8_t>(div255(b * a + d[2] * ia));
        return;
    }
    // Over a (partly) transparent pixel the colours mix by their share of the resulting alpha,
    // so that drawing onto a transparent target does not darken towards its black.
    const std::uint32_t below = div255(da * ia);  // what remains of the destination
    const std::uint32_t out = a + below;
    const std::uint32_t half = out / 2;
    d[0] = static_cast<std::uint8_t>((r * a + d[0] * below + half) / out);
    d[1] = static_cast<std::uint8_t>((g * a + d[1] * below + half) / out);
    d[2] = static_cast<std::uint8_t>((b * a + d[2] * below + half) / out);
    d[3] = static_cast<std::uint8_t>(out);
}

// One source pixel: a texel modulated by the quad's colour, or the colour alone.
struct Source {
    const std::uint8_t* texels = nullptr;
    int texWidth = 0;
    int texHeight = 0;
    std::uint32_t r = 255, g = 255, b = 255, a = 255;
    bool plain = true;  // white and opaque: texels pass unchanged

    inline void put(std::uint8_t* d, const std::uint8_t* t) const {
        if (plain) {
            blend(d, t[0], t[1], t[2], t[3]);
        } else {
            blend(d, div255(t[0] * r), div255(t[1] * g), div255(t[2] * b), div255(t[3] * a));
        }
    }
};

Source sourceOf(const Quad& q) {
    Source s;
    if (q.texture) {
        s.texels = q.texture->getPixels().data();
        s.texWidth = q.texture->getWidth();
        s.texHeight = q.texture->getHeight();
    }
    s.r = q.color.r;
    s.g = q.color.g;
    s.b = q.color.b;
    s.a = q.color.a;
    s.plain = q.color.r == 255 && q.color.g == 255 && q.color.b == 255 && q.color.a == 255;
    return s;
}

inline int texel(float unit, int size) {
    const int i = static_cast<int>(std::floor(unit * static_cast<float>(size)));
    return std::clamp(i, 0, size - 1);
}

// The first pixel whose centre is at or after `edge`.
inline int firstCentreFrom(float edge) { return static_cast<int>(std::ceil(edge - 0.5f)); }

bool finite(const Vec2& p) { return std::isfinite(p.x) && std::isfinite(p.y); }

}  // namespace

SoftwareRenderer::SoftwareRenderer(int widthPixels, int heightPixels)
    : width_(widthPixels),
      height_(heightPixels),
      design_(static_cast<float>(widthPixels), static_cast<float>(heightPixels)),
      pixels_(static_cast<std::size_t>(widthPixels) * static_cast<std::size_t>(heightPixels) * 4, 0) {}

void SoftwareRenderer::setDesignViewport(const Size& designSize) {
    if (designSize.width > 0 && designSize.height > 0 && std::isfinite(designSize.width) &&
        std::isfinite(designSize.height)) {
        design_ = designSize;
    }
}

void SoftwareRenderer::render(const DrawList& list, const Color4B& clearColor) {
    // One pixel, then the filled part copied onto the rest in doubling chunks.
    const std::uint8_t c[4] = {clearColor.r, clearColor.g, clearColor.b, clearColor.a};
    std::uint8_t* base = pixels_.data();
    const std::size_t total = pixels_.size();
    std::memcpy(base, c, 4);
    for (std::size_t done = 4; done < total;) {
        const std::size_t n = std::min(done, total - done);
        std::memcpy(base + done, base, n);
        done += n;
    }
    for (const Quad& q : list.quads()) drawQuad(q);
}

void SoftwareRenderer::drawQuad(const Quad& quad) {
    if (quad.color.a == 0) return;
    if (quad.texture && (quad.texture->getWidth() <= 0 || quad.texture->getHeight() <= 0)) return;
    const float sx = static_cast<float>(width_) / design_.width;
    const float sy = static_cast<float>(height_) / design_.height;
    Vec2 p[4];
    for (int k = 0; k < 4; ++k) {
        p[k] = Vec2(quad.corners[k].x * sx, static_cast<float>(height_) - quad.corners[k].y * sy);
        if (!finite(p[k])) return;
    }
    constexpr float kEps = 1e-3f;
    const bool axisAligned = std::fabs(p[0].y - p[1].y) < kEps && std::fabs(p[2].y - p[3].y) < kEps &&
                             std::fabs(p[0].x - p[3].x) < kEps && std::fabs(p[1].x - p[2].x) < kEps;
    if (axisAligned) {
        fillRect(quad, p);
    } else {
        fillConvex(quad, p);
    }
}

void SoftwareRenderer::fillRect(const Quad& q, const Vec2 (&p)[4]) {
    // Along x the picture runs from the bottom-left corner (u0) to the bottom-right one (u1);
    // along the pixel rows from the top-left corner (v0) down to the bottom-left one (v1).
    // Mirrored quads simply have these the other way round.
    const float xa = p[0].x, xb = p[1].x;
    const float ya = p[3].y, yb = p[0].y;
    if (xa == xb || ya == yb) return;
    const int x0 = std::max(0, firstCentreFrom(std::min(xa, xb)));
    const int x1 = std::min(width_, firstCentreFrom(std::max(xa, xb)));
    const int y0 = std::max(0, firstCentreFrom(std::min(ya, yb)));
    const int y1 = std::min(height_, firstCentreFrom(std::max(ya, yb)));
    if (x0 >= x1 || y0 >= y1) return;

    const Source src = sourceOf(q);
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    if (!src.texels) {
        for (int y = y0; y < y1; ++y) {
            std::uint8_t* d = &pixels_[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x0) * 4];
            for (int x = x0; x < x1; ++x, d += 4) blend(d, src.r, src.g, src.b, src.a);
        }
        return;
    }
    columns_.resize(static_cast<std::size_t>(x1 - x0));
    const float du = (q.u1 - q.u0) / (xb - xa);
    for (int x = x0; x < x1; ++x) {
        const float u = q.u0 + (static_cast<float>(x) + 0.5f - xa) * du;
        columns_[static_cast<std::size_t>(x - x0)] = texel(u, src.texWidth) * 4;
    }
    const float dv = (q.v1 - q.v0) / (yb - ya);
    const std::size_t texStride = static_cast<std::size_t>(src.texWidth) * 4;
    for (int y = y0; y < y1; ++y) {
        const float v = q.v0 + (static_cast<float>(y) + 0.5f - ya) * dv;
        const std::uint8_t* row = src.texels + static_cast<std::size_t>(texel(v, src.texHeight)) * texStride;
        std::uint8_t* d = &pixels_[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x0) * 4];
        for (std::size_t i = 0; i < columns_.size(); ++i, d += 4) src.put(d, row + columns_[i]);
    }
}

void SoftwareRenderer::fillConvex(const Quad& q, const Vec2 (&p)[4]) {
    // Texture coordinates follow the affine map fixed by three corners: exact for the
    // parallelograms node transforms make.
    const Vec2 e1 = p[1] - p[0];  // bottom edge: u0 -> u1
    const Vec2 e2 = p[3] - p[0];  // left edge: v1 -> v0
    const float det = e1.x * e2.y - e1.y * e2.x;
    if (std::fabs(det) < 1e-6f) return;

    float minY = p[0].y, maxY = p[0].y;
    for (const Vec2& c : p) {
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    const int y0 = std::max(0, firstCentreFrom(minY));
    const int y1 = std::min(height_, firstCentreFrom(maxY));
    const Source src = sourceOf(q);
    const std::size_t stride = static_cast<std::size_t>(width_) * 4;
    const std::size_t texStride = static_cast<std::size_t>(src.texWidth) * 4;
    const float dsdx = e2.y / det, dtdx = -e1.y / det;
    for (int y = y0; y < y1; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        float left = 0, right = 0;
        bool any = false;
        for (int k = 0; k < 4; ++k) {
            const Vec2& a = p[k];
            const Vec2& b = p[(k + 1) % 4];
            const float lo = std::min(a.y, b.y), hi = std::max(a.y, b.y);
            if (yc < lo || yc >= hi) continue;
            const float x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
            if (!any) {
                left = right = x;
                any = true;
            } else {
                left = std::min(left, x);
                right = std::max(right, x);
            }
        }
        if (!any) continue;
        const int x0 = std::max(0, firstCentreFrom(left));
        const int x1 = std::min(width_, firstCentreFrom(right));
        if (x0 >= x1) continue;
        const float fx = static_cast<float>(x0) + 0.5f - p[0].x, fy = yc - p[0].y;
        float s = (fx * e2.y - fy * e2.x) / det;
        float t = (e1.x * fy - e1.y * fx) / det;
        std::uint8_t* d = &pixels_[static_cast<std::size_t>(y) * stride + static_cast<std::size_t>(x0) * 4];
        for (int x = x0; x < x1; ++x, d += 4, s += dsdx, t += dtdx) {
            if (!src.texels) {
                blend(d, src.r, src.g, src.b, src.a);
                continue;
            }
            const float u = q.u0 + s * (q.u1 - q.u0);
            const float v = q.v1 + t * (q.v0 - q.v1);
            src.put(d, src.texels + static_cast<std::size_t>(texel(v, src.texHeight)) * texStride +
                           static_cast<std::size_t>(texel(u, src.texWidth)) * 4);
        }
    }
}

bool SoftwareRenderer::readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) {
    rgba = pixels_;
    width = width_;
    height = height_;
    return true;
}

bool SoftwareRenderer::savePng(const std::string& path) {
    return writePngFile(path, pixels_.data(), width_, height_, "renderer");
}

std::unique_ptr<Renderer> makeSoftwareRenderer(int widthPixels, int heightPixels) {
    return std::make_unique<SoftwareRenderer>(widthPixels, heightPixels);
}

}  // namespace engine
