// What opaque quads drawn later hide: the pixels a hiding quad surely replaces (a pixel inside its
// edge, a texel inside its picture's opaque inside, whichever way the picture runs), only quads
// drawn later and at full opacity hiding, and what is left to draw of a quad under them.
#include "engine/render/gpu/HiddenParts.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/WindowFrame.h"
#include "engine/render/image/Texture.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using engine::PixelRect;

// A design of 200 x 100 drawn a point a pixel.
engine::DesignFit fitOfOne() {
    engine::DesignFit fit;
    fit.area = PixelRect{0, 0, 200, 100};
    return fit;
}

std::int64_t areaOf(const std::vector<PixelRect>& parts) {
    std::int64_t area = 0;
    for (const PixelRect& r : parts) area += std::int64_t{r.w} * r.h;
    return area;
}

bool inside(const std::vector<PixelRect>& parts, int x, int y) {
    for (const PixelRect& r : parts) {
        if (x >= r.x && x < r.x + r.w && y >= r.y && y < r.y + r.h) return true;
    }
    return false;
}

TEST(HiddenParts, AHidingQuadHidesThePixelsItSurelyReplaces) {
    const engine::HiddenParts::Picture picture{40, 20, PixelRect{4, 2, 32, 16}};
    engine::RefPtr<engine::Texture> t(engine::Texture::createPlaceholder(40, 20));
    struct Case {
        const char* name;
        float u0, u1, v0, v1;
        float x0, x1, yTop, yBottom;
        bool textured;
        PixelRect expected;
    };
    const Case cases[] = {
        // The pixels whose centres are inside, less one round the edge.
        {"a solid quad", 0, 1, 0, 1, 10, 110, 20, 70, false, {11, 21, 98, 48}},
        // Texels 5 to 35 across (a texel inside the opaque 4 to 36) at 100 + texel; rows 3 to 17.
        {"a picture a texel a pixel", 0, 1, 0, 1, 100, 140, 10, 30, true, {106, 14, 28, 12}},
        {"the same picture mirrored", 1, 0, 0, 1, 100, 140, 10, 30, true, {106, 14, 28, 12}},
        {"drawn twice as large", 0, 1, 0, 1, 100, 180, 10, 50, true, {111, 17, 58, 26}},
        {"a part of the picture wholly inside", 0.25f, 0.75f, 0.25f, 0.75f, 50, 70, 50, 60, true, {51, 51, 18, 8}},
        {"a part of the picture in its see-through rim", 0, 0.1f, 0, 1, 50, 54, 50, 70, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::Quad q = rendertest::rectQuad(0, 0, 1, 1, engine::Color4B::WHITE, c.textured ? t.get() : nullptr);
        q.u0 = c.u0, q.u1 = c.u1, q.v0 = c.v0, q.v1 = c.v1;
        EXPECT_EQ(engine::HiddenParts::hiddenBy(q, c.x0, c.x1, c.yTop, c.yBottom, &picture), c.expected);
    }
    engine::Quad q = rendertest::rectQuad(0, 0, 1, 1, engine::Color4B::WHITE, t.get());
    EXPECT_TRUE(engine::HiddenParts::hiddenBy(q, 100, 140, 10, 30, nullptr).empty()) << "a picture the card lacks";
    engine::AutoreleasePool::current().clear();
}

TEST(HiddenParts, OnlyUprightQuadsDrawnLaterAtFullOpacityHide) {
    // Under test: the first quad, over the whole frame.
    const PixelRect under{0, 0, 200, 100};
    struct Case {
        const char* name;
        engine::Quad hider;
        bool hides;
    };
    engine::Quad rotated = rendertest::rectQuad(20, 10, 100, 70, engine::Color4B::WHITE);
    rotated.corners[2].x += 3;
    const Case cases[] = {
        {"an opaque solid quad", rendertest::rectQuad(20, 10, 100, 70, engine::Color4B(9, 9, 9, 255)), true},
        {"a see-through one", rendertest::rectQuad(20, 10, 100, 70, engine::Color4B(9, 9, 9, 254)), false},
        {"a turned one", rotated, false},
        {"one too small to look for", rendertest::rectQuad(20, 10, 20, 20, engine::Color4B::WHITE), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::DrawList list;
        list.add(rendertest::rectQuad(0, 0, 200, 100, engine::Color4B::WHITE));
        list.add(c.hider);
        engine::HiddenParts hidden;
        hidden.find(list, fitOfOne(), PixelRect{0, 0, 200, 100}, 0, 0, 0, SIZE_MAX,
                    [](const engine::Texture&) { return engine::HiddenParts::Picture{}; });
        const std::vector<PixelRect> shown = hidden.shown(under, 1);
        EXPECT_EQ(areaOf(shown) < 200 * 100, c.hides);
        // The hider hides nothing of what is drawn after it, nor of itself.
        EXPECT_EQ(hidden.shown(under, 2), std::vector<PixelRect>{under});
    }
}

TEST(HiddenParts, WhatShowsOfAQuadUnderHidersIsAllOfItOutsideThem) {
    engine::DrawList list;
    list.add(rendertest::rectQuad(0, 0, 200, 100, engine::Color4B::WHITE));  // the one under the others
    list.add(rendertest::rectQuad(20, 20, 70, 70, engine::Color4B::BLACK));
    list.add(rendertest::rectQuad(120, 5, 75, 60, engine::Color4B::BLACK));
    engine::HiddenParts hidden;
    const PixelRect clip{0, 0, 200, 100};
    hidden.find(list, fitOfOne(), clip, 0, 0, 0, SIZE_MAX,
                [](const engine::Texture&) { return engine::HiddenParts::Picture{}; });
    const std::vector<PixelRect> shown = hidden.shown(clip, 1);
    // Hidden: 21..89 x 11..79 and 121..194 x 36..94 (rows counted from the top).
    for (int y = 0; y < 100; ++y) {
        for (int x = 0; x < 200; ++x) {
            const bool hiddenHere =
                (x >= 21 && x < 89 && y >= 11 && y < 79) || (x >= 121 && x < 194 && y >= 36 && y < 94);
            ASSERT_EQ(inside(shown, x, y), !hiddenHere) << x << "," << y;
        }
    }
    EXPECT_LE(shown.size(), 12u);
    // Wholly hidden: nothing to draw; a little hidden: drawn whole.
    EXPECT_TRUE(hidden.shown(PixelRect{30, 30, 40, 40}, 1).empty());
    const PixelRect corner{70, 70, 30, 30};
    EXPECT_EQ(hidden.shown(corner, 1), std::vector<PixelRect>{corner});
}

TEST(HiddenParts, PastAFewPartsAHiderIsPassedOverTheLargestFirstAndWhatShowsStillShows) {
    // A design of 400 x 200 drawn a point a pixel.
    engine::DesignFit fit;
    fit.area = PixelRect{0, 0, 400, 200};
    engine::DrawList list;
    list.add(rendertest::rectQuad(0, 0, 400, 200, engine::Color4B::WHITE));
    // A row of opaque squares along the bottom, each a little above or below the one before,
    // would cut the quad under them into dozens of parts; a larger square drawn after them spares
    // the most and goes first.
    const auto squareTop = [](int i) { return 200 - (6 + i % 2 * 12) - 72; };  // in pixel rows
    for (int i = 0; i < 6; ++i) {
        list.add(rendertest::rectQuad(static_cast<float>(i) * 66 + 1, static_cast<float>(6 + i % 2 * 12), 64, 72,
                                      engine::Color4B::BLACK));
    }
    list.add(rendertest::rectQuad(120, 100, 160, 100, engine::Color4B::BLACK));
    engine::HiddenParts hidden;
    const PixelRect clip{0, 0, 400, 200};
    hidden.find(list, fit, clip, 0, 0, 0, SIZE_MAX,
                [](const engine::Texture&) { return engine::HiddenParts::Picture{}; });
    const std::vector<PixelRect> shown = hidden.shown(clip, 1);
    EXPECT_LE(shown.size(), 12u);
    // The large square's pixels (121..279 across, 1..99 down) are left out.
    for (int y = 1; y < 99; ++y) {
        for (int x = 121; x < 279; ++x) ASSERT_FALSE(inside(shown, x, y)) << x << "," << y;
    }
    // Every pixel no square covers is still drawn.
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 400; ++x) {
            bool covered = x >= 120 && x < 280 && y < 100;
            for (int i = 0; i < 6; ++i) {
                covered = covered || (x >= i * 66 + 1 && x < i * 66 + 65 && y >= squareTop(i) && y < squareTop(i) + 72);
            }
            if (!covered) {
                ASSERT_TRUE(inside(shown, x, y)) << x << "," << y;
            }
        }
    }
}

}  // namespace
