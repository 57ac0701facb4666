// Pictures reduced on their way to the graphics card: each reduced texel is the rounded mean of
// the premultiplied texels it stands for, whatever mix of opaque, clear and see-through texels
// and whatever the picture's size (odd sizes end in blocks of one or two texels).
#include "engine/render/gpu/UploadPixels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/image/Texture.h"

namespace {

using Pixels = std::vector<std::uint8_t>;

// The box filter written out texel by texel: the mean of the block's premultiplied texels.
Pixels meanOfBlocks(const Pixels& rgba, int w, int h, int f) {
    const int rw = (w + f - 1) / f, rh = (h + f - 1) / f;
    Pixels out(static_cast<std::size_t>(rw) * rh * 4);
    for (int y = 0; y < rh; ++y) {
        for (int x = 0; x < rw; ++x) {
            std::uint32_t sum[4] = {0, 0, 0, 0}, n = 0;
            for (int sy = y * f; sy < std::min(h, y * f + f); ++sy) {
                for (int sx = x * f; sx < std::min(w, x * f + f); ++sx, ++n) {
                    const std::uint8_t* t = &rgba[(static_cast<std::size_t>(sy) * w + sx) * 4];
                    for (int c = 0; c < 3; ++c) sum[c] += engine::premultipliedChannel(t[c], t[3]);
                    sum[3] += t[3];
                }
            }
            for (int c = 0; c < 4; ++c) out[(static_cast<std::size_t>(y) * rw + x) * 4 + c] = (sum[c] + n / 2) / n;
        }
    }
    return out;
}

// Texels of the kinds pictures hold: mostly opaque, some clear, some see-through.
Pixels mixedPicture(int w, int h, unsigned seed, int opaquePercent, int clearPercent) {
    std::mt19937 random(seed);
    Pixels rgba(static_cast<std::size_t>(w) * h * 4);
    for (std::size_t i = 0; i < rgba.size(); i += 4) {
        for (int c = 0; c < 3; ++c) rgba[i + c] = static_cast<std::uint8_t>(random() % 256);
        const int kind = static_cast<int>(random() % 100);
        rgba[i + 3] = kind < opaquePercent                  ? 255
                      : kind < opaquePercent + clearPercent ? 0
                                                            : static_cast<std::uint8_t>(random() % 256);
    }
    return rgba;
}

// The pictures are made autoreleased: the pool is emptied after each test, as after a frame.
class UploadPixelsTest : public ::testing::Test {
protected:
    void TearDown() override { engine::AutoreleasePool::current().clear(); }
};

TEST_F(UploadPixelsTest, AReducedTexelIsTheMeanOfThePremultipliedTexelsItStandsFor) {
    struct Case {
        int w, h, opaquePercent, clearPercent;
    };
    const Case cases[] = {
        {1, 1, 100, 0},    // a single texel: a block of one
        {2, 2, 100, 0},    // one block of four opaque texels
        {7, 5, 100, 0},    // odd sides: the last column and row end in blocks of two and one
        {6, 4, 0, 100},    // all clear
        {9, 8, 60, 20},    // every kind side by side, blocks mixing them
        {33, 17, 95, 0},   // bright opaque texels, whose sums reach the top of a channel
        {16, 31, 10, 80},  // mostly clear, as a glyph page is
    };
    for (const Case& c : cases) {
        for (int level : {1, 2}) {
            const Pixels rgba =
                mixedPicture(c.w, c.h, static_cast<unsigned>(c.w * 131 + c.h), c.opaquePercent, c.clearPercent);
            engine::RefPtr<engine::Texture> picture(engine::Texture::createWithPixels(c.w, c.h, rgba));
            engine::UploadPixels pixels;
            const auto [rw, rh] = pixels.prepare(*picture, level);
            const int f = 1 << level;
            const std::string what =
                std::to_string(c.w) + "x" + std::to_string(c.h) + " level " + std::to_string(level);
            EXPECT_EQ(rw, (c.w + f - 1) / f) << what;
            EXPECT_EQ(rh, (c.h + f - 1) / f) << what;
            EXPECT_EQ(pixels.pixels(), meanOfBlocks(rgba, c.w, c.h, f)) << what;
            bool allOpaque = true;
            for (std::size_t i = 3; i < rgba.size(); i += 4) allOpaque = allOpaque && rgba[i] == 255;
            EXPECT_EQ(pixels.opaque(), allOpaque) << what;
        }
    }
}

TEST_F(UploadPixelsTest, WhiteOpaqueBlocksStayWhite) {
    // The top of every channel: four 255s average to 255, with no carry into the next channel.
    const Pixels white(8 * 6 * 4, 255);
    engine::RefPtr<engine::Texture> picture(engine::Texture::createWithPixels(8, 6, white));
    engine::UploadPixels pixels;
    pixels.prepare(*picture, 1);
    EXPECT_EQ(pixels.pixels(), Pixels(4 * 3 * 4, 255));
    EXPECT_TRUE(pixels.opaque());
}

}  // namespace
