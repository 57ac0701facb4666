// The largest all-opaque rectangle of a picture, searched block by block: it holds opaque texels
// only, and no rectangle of whole blocks with opaque texels only is larger (checked against every
// rectangle of blocks of small random pictures), whatever the picture's size.
#include "engine/render/gpu/OpaqueInside.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<std::uint8_t>;

// A picture with alpha 255 where `opaque` says so and 254 (nearly, but not, opaque) elsewhere.
Pixels pictureOf(int w, int h, const std::function<bool(int, int)>& opaque) {
    Pixels px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4, 90);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) px[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = opaque(x, y) ? 255 : 254;
    }
    return px;
}

bool allOpaque(const Pixels& px, int w, const engine::PixelRect& r) {
    for (int y = r.y; y < r.y + r.h; ++y) {
        for (int x = r.x; x < r.x + r.w; ++x) {
            if (px[(static_cast<std::size_t>(y) * w + x) * 4 + 3] != 255) return false;
        }
    }
    return true;
}

std::int64_t areaOf(const engine::PixelRect& r) { return std::int64_t{r.w} * r.h; }

TEST(OpaqueInside, KnownPictures) {
    struct Case {
        const char* name;
        int w, h;
        std::function<bool(int, int)> opaque;
        engine::PixelRect expected;
    };
    const Case cases[] = {
        {"all opaque, of a size not a multiple of the block", 13, 7, [](int, int) { return true; }, {0, 0, 13, 7}},
        {"nothing opaque", 16, 16, [](int, int) { return false; }, {}},
        {"a texel short of opaque all round",
         20,
         12,
         [](int x, int y) { return x > 0 && y > 0 && x < 19 && y < 11; },
         {4, 4, 12, 4}},
        {"a frame with a see-through hole: the widest band",
         24,
         40,
         [](int x, int y) { return !(x >= 4 && x < 20 && y >= 8 && y < 36); },
         {0, 0, 24, 8}},
        {"two opaque areas: the larger", 32, 8, [](int x, int) { return x < 8 || x >= 16; }, {16, 0, 16, 8}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Pixels px = pictureOf(c.w, c.h, c.opaque);
        EXPECT_EQ(engine::largestOpaqueRect(px.data(), c.w, c.h), c.expected);
    }
    EXPECT_TRUE(engine::largestOpaqueRect(nullptr, 4, 4).empty());
}

// Every rectangle of whole blocks, by brute force: the largest whose texels are all opaque.
std::int64_t largestByBruteForce(const Pixels& px, int w, int h, int block) {
    const int across = (w + block - 1) / block, down = (h + block - 1) / block;
    std::int64_t best = 0;
    for (int y0 = 0; y0 < down; ++y0) {
        for (int x0 = 0; x0 < across; ++x0) {
            for (int y1 = y0 + 1; y1 <= down; ++y1) {
                for (int x1 = x0 + 1; x1 <= across; ++x1) {
                    const engine::PixelRect r{x0 * block, y0 * block, std::min(w, x1 * block) - x0 * block,
                                              std::min(h, y1 * block) - y0 * block};
                    if (areaOf(r) > best && allOpaque(px, w, r)) best = areaOf(r);
                }
            }
        }
    }
    return best;
}

TEST(OpaqueInside, RandomPicturesFindTheLargestRectangleOfOpaqueBlocks) {
    std::mt19937 random(7);
    for (int round = 0; round < 60; ++round) {
        const int w = 1 + static_cast<int>(random() % 30), h = 1 + static_cast<int>(random() % 30);
        // Mostly opaque, with a few see-through specks and sometimes a see-through column.
        const int column = static_cast<int>(random() % static_cast<unsigned>(w + 10));
        Pixels px = pictureOf(w, h, [&](int x, int) { return x != column && random() % 23 != 0; });
        SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + ", round " + std::to_string(round));
        const engine::PixelRect found = engine::largestOpaqueRect(px.data(), w, h, 4);
        EXPECT_TRUE(allOpaque(px, w, found));
        EXPECT_EQ(areaOf(found), largestByBruteForce(px, w, h, 4));
    }
}

}  // namespace
