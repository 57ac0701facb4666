// Premultiplying, reducing and framing pictures on their way to the graphics card.
#include "engine/render/gpu/UploadPixels.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/render/image/Texture.h"

namespace engine {

namespace {

// One texel premultiplied into `out`; an opaque one goes as it is. Answers whether it was opaque.
inline bool premultiplyTexel(const std::uint8_t* t, std::uint8_t* out) {
    const std::uint32_t a = t[3];
    if (a == 255) {
        std::copy(t, t + 4, out);
        return true;
    }
    out[0] = premultipliedChannel(t[0], a);
    out[1] = premultipliedChannel(t[1], a);
    out[2] = premultipliedChannel(t[2], a);
    out[3] = t[3];
    return false;
}

}  // namespace

SDL_BlendMode premultipliedOver() {
    static const SDL_BlendMode mode =
        SDL_ComposeCustomBlendMode(SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD,
                                   SDL_BLENDFACTOR_ONE, SDL_BLENDFACTOR_ONE_MINUS_SRC_ALPHA, SDL_BLENDOPERATION_ADD);
    return mode;
}

std::pair<int, int> UploadPixels::prepare(const Texture& texture, int level) {
    const int w = texture.getWidth(), h = texture.getHeight();
    const int f = 1 << level;
    const int rw = std::max(1, (w + f - 1) / f), rh = std::max(1, (h + f - 1) / f);
    reduced_.assign(static_cast<std::size_t>(rw) * static_cast<std::size_t>(rh) * 4, 0);
    opaque_ = true;
    const std::uint8_t* src = texture.getPixels().data();
    if (f == 1) {
        // At full size a texel is only premultiplied, and an opaque one goes as it is (a
        // background of two million texels goes up in a few milliseconds, not tens).
        std::uint8_t* out = reduced_.data();
        const std::uint8_t* end = src + static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4;
        for (const std::uint8_t* t = src; t != end; t += 4, out += 4) {
            if (!premultiplyTexel(t, out)) opaque_ = false;
        }
        return {rw, rh};
    }
    if (f == 2) {
        reduceByTwo(src, w, h);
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
                    sum[0] += premultipliedChannel(t[0], a);
                    sum[1] += premultipliedChannel(t[1], a);
                    sum[2] += premultipliedChannel(t[2], a);
                    sum[3] += a;
                }
            }
            std::uint8_t* out =
                &reduced_[(static_cast<std::size_t>(y) * static_cast<std::size_t>(rw) + static_cast<std::size_t>(x)) *
                          4];
            for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
            opaque_ = opaque_ && sum[3] == 255 * n;
        }
    }
    return {rw, rh};
}

void UploadPixels::reduceByTwo(const std::uint8_t* src, int w, int h) {
    // The half-size window's every picture comes this way. A block of four opaque texels (most
    // of a background) is averaged a whole texel at a time, two channels in each half of a
    // word, which is what premultiplying them first would give; four clear ones are zero; any
    // other block takes the texel by texel mean of prepare.
    const int rw = (w + 1) / 2, rh = (h + 1) / 2;
    const std::size_t stride = static_cast<std::size_t>(w) * 4;
    std::uint8_t* out = reduced_.data();
    for (int y = 0; y < rh; ++y) {
        const std::uint8_t* upper = src + static_cast<std::size_t>(2 * y) * stride;
        // The last row of a picture of odd height stands alone.
        const std::uint8_t* lower = 2 * y + 1 < h ? upper + stride : nullptr;
        for (int x = 0; x < rw; ++x, out += 4) {
            const std::uint8_t* block[4];
            std::uint32_t n = 0;
            block[n++] = upper + static_cast<std::size_t>(2 * x) * 4;
            const bool pair = 2 * x + 1 < w;
            if (pair) block[n++] = block[0] + 4;
            if (lower) {
                const std::uint8_t* below = lower + static_cast<std::size_t>(2 * x) * 4;
                block[n++] = below;
                if (pair) block[n++] = below + 4;
            }
            if (n == 4 && block[0][3] == 255 && block[1][3] == 255 && block[2][3] == 255 && block[3][3] == 255) {
                std::uint32_t even = 0, odd = 0;
                for (const std::uint8_t* t : block) {
                    std::uint32_t texel;
                    std::memcpy(&texel, t, 4);
                    even += texel & 0x00FF00FFu;
                    odd += (texel >> 8) & 0x00FF00FFu;
                }
                const std::uint32_t mean =
                    (((even + 0x00020002u) >> 2) & 0x00FF00FFu) | ((((odd + 0x00020002u) >> 2) & 0x00FF00FFu) << 8);
                std::memcpy(out, &mean, 4);
                continue;
            }
            // Four clear texels (most of a glyph page) leave the zeros there.
            if (n == 4 && (block[0][3] | block[1][3] | block[2][3] | block[3][3]) == 0) {
                opaque_ = false;
                continue;
            }
            std::uint32_t sum[4] = {0, 0, 0, 0};
            for (std::uint32_t i = 0; i < n; ++i) {
                const std::uint32_t a = block[i][3];
                sum[0] += premultipliedChannel(block[i][0], a);
                sum[1] += premultipliedChannel(block[i][1], a);
                sum[2] += premultipliedChannel(block[i][2], a);
                sum[3] += a;
            }
            for (int c = 0; c < 4; ++c) out[c] = static_cast<std::uint8_t>((sum[c] + n / 2) / n);
            opaque_ = opaque_ && sum[3] == 255 * n;
        }
    }
}

const std::uint8_t* UploadPixels::premultipliedArea(const Texture& texture, const PixelRect& area) {
    const int w = texture.getWidth();
    scratch_.resize(static_cast<std::size_t>(area.w) * static_cast<std::size_t>(area.h) * 4);
    std::uint8_t* out = scratch_.data();
    for (int y = area.y; y < area.y + area.h; ++y) {
        const std::uint8_t* t =
            texture.getPixels().data() +
            (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(area.x)) * 4;
        for (int x = 0; x < area.w; ++x, t += 4, out += 4) premultiplyTexel(t, out);
    }
    return scratch_.data();
}

const std::uint8_t* UploadPixels::padded(int w, int h, int padding) {
    const int pw = w + 2 * padding, ph = h + 2 * padding;
    scratch_.resize(static_cast<std::size_t>(pw) * static_cast<std::size_t>(ph) * 4);
    for (int y = 0; y < ph; ++y) {
        const int sy = std::clamp(y - padding, 0, h - 1);
        const std::uint8_t* row = reduced_.data() + static_cast<std::size_t>(sy) * static_cast<std::size_t>(w) * 4;
        std::uint8_t* out = scratch_.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(pw) * 4;
        for (int x = 0; x < pw; ++x, out += 4) {
            const std::uint8_t* t = row + static_cast<std::size_t>(std::clamp(x - padding, 0, w - 1)) * 4;
            std::copy(t, t + 4, out);
        }
    }
    return scratch_.data();
}

void UploadPixels::release() {
    if (!reduced_.empty() || !scratch_.empty()) {
        std::vector<std::uint8_t>().swap(reduced_);
        std::vector<std::uint8_t>().swap(scratch_);
    }
}

}  // namespace engine
