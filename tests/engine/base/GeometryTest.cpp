// Rectangles with inclusive edges and affine transforms that invert.
#include <gtest/gtest.h>

#include "engine/base/Geometry.h"

using namespace engine;

// Checks that a rectangle built from an origin and a size includes its far edges, and that a
// combined transform is undone by its inverse.
TEST(Geometry, RectContainsItsEdgesButNotBeyond) {
    const Rect r(10, 20, 30, 40);
    EXPECT_TRUE(r.containsPoint({10, 20}));
    EXPECT_TRUE(r.containsPoint({40, 60}));
    EXPECT_FALSE(r.containsPoint({40.01f, 60}));
    EXPECT_FALSE(r.containsPoint({9.99f, 30}));
}

TEST(Geometry, TransformConcatenationAndInverseRoundTrip) {
    const AffineTransform scale{2, 0, 0, 3, 0, 0};
    const AffineTransform move{1, 0, 0, 1, 5, -7};
    const AffineTransform both = move.concat(scale);  // scale first, then move
    // (1, 1) scales to (2, 3), then moves to (7, -4); the opposite order would give (12, -18).
    const Vec2 p = both.apply({1, 1});
    EXPECT_FLOAT_EQ(p.x, 7);
    EXPECT_FLOAT_EQ(p.y, -4);
    const Vec2 back = both.inverse().apply(p);
    EXPECT_FLOAT_EQ(back.x, 1);
    EXPECT_FLOAT_EQ(back.y, 1);
}
