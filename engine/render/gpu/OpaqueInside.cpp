// Finding the largest all-opaque rectangle of a picture, block by block.
#include "engine/render/gpu/OpaqueInside.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace engine {

namespace {

bool blockOpaque(const std::uint8_t* rgba, int w, int x0, int y0, int x1, int y1) {
    for (int y = y0; y < y1; ++y) {
        const std::uint8_t* t = rgba + (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + x0) * 4 + 3;
        for (int x = x0; x < x1; ++x, t += 4) {
            if (*t != 255) return false;
        }
    }
    return true;
}

}  // namespace

PixelRect largestOpaqueRect(const std::uint8_t* rgba, int w, int h, int block) {
    if (!rgba || w <= 0 || h <= 0 || block <= 0) return {};
    const int across = (w + block - 1) / block, down = (h + block - 1) / block;
    // For each column of blocks, how many opaque blocks stand above and with the row's; the
    // largest rectangle ending on a row is then the largest under that skyline (a stack of
    // rising heights, the last one a zero that empties it).
    std::vector<int> heights(static_cast<std::size_t>(across) + 1, 0);
    std::vector<int> rising;
    rising.reserve(heights.size());
    std::int64_t bestArea = 0;
    PixelRect best;
    for (int by = 0; by < down; ++by) {
        const int y0 = by * block, y1 = std::min(h, y0 + block);
        for (int bx = 0; bx < across; ++bx) {
            const int x0 = bx * block, x1 = std::min(w, x0 + block);
            int& height = heights[static_cast<std::size_t>(bx)];
            height = blockOpaque(rgba, w, x0, y0, x1, y1) ? height + 1 : 0;
        }
        rising.clear();
        for (int bx = 0; bx <= across; ++bx) {
            const int height = heights[static_cast<std::size_t>(bx)];
            while (!rising.empty() && heights[static_cast<std::size_t>(rising.back())] >= height) {
                const int tall = heights[static_cast<std::size_t>(rising.back())];
                rising.pop_back();
                const int from = rising.empty() ? 0 : rising.back() + 1;
                const int left = from * block, right = std::min(w, bx * block);
                const int top = (by - tall + 1) * block, bottom = y1;
                const std::int64_t area = std::int64_t{right - left} * (bottom - top);
                if (tall > 0 && area > bestArea) {
                    bestArea = area;
                    best = PixelRect{left, top, right - left, bottom - top};
                }
            }
            rising.push_back(bx);
        }
    }
    return best;
}

}  // namespace engine
