// Plain value types: points, sizes, rectangles, colours and 2D affine transforms.
#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Supplies the small value types that positions, sizes, rectangles, colours and transforms are
// passed around in. Vec2 and Size combine into Rect, and AffineTransform maps one Vec2 to another,
// so nested transforms can be merged with concat and undone with inverse. Nothing here validates
// its input: negative sizes and non-finite floats are stored as given.
struct Vec2 {
    float x = 0;
    float y = 0;
    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}
    constexpr Vec2 operator+(const Vec2& o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(const Vec2& o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float s) const { return {x * s, y * s}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(const Vec2& o) {
        x += o.x;
        y += o.y;
        return *this;
    }
    Vec2& operator-=(const Vec2& o) {
        x -= o.x;
        y -= o.y;
        return *this;
    }
    // Exact comparison with no tolerance: positions reached by different arithmetic can differ in
    // the last bit, and a NaN component makes a vector unequal even to itself.
    constexpr bool operator==(const Vec2& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const Vec2& o) const { return !(*this == o); }
    // The squares are formed in float, so a component beyond about 1.8e19 can overflow to infinity
    // although the true length would fit.
    float length() const { return std::sqrt(x * x + y * y); }
    float distance(const Vec2& o) const { return (*this - o).length(); }
    // Only declared here, because Vec2 is still incomplete inside its own body and cannot be
    // constructed yet.
    static const Vec2 ZERO;
    static const Vec2 ANCHOR_MIDDLE;
    static const Vec2 ANCHOR_BOTTOM_LEFT;
};

struct Size {
    float width = 0;
    float height = 0;
    constexpr Size() = default;
    constexpr Size(float w, float h) : width(w), height(h) {}
    constexpr bool operator==(const Size& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const Size& o) const { return !(*this == o); }
    constexpr Size operator*(float s) const { return {width * s, height * s}; }
    static const Size ZERO;
};

struct Rect {
    Vec2 origin;
    Size size;
    constexpr Rect() = default;
    constexpr Rect(float x, float y, float w, float h) : origin(x, y), size(w, h) {}
    constexpr Rect(const Vec2& o, const Size& s) : origin(o), size(s) {}
    constexpr float getMinX() const { return origin.x; }
    constexpr float getMidX() const { return origin.x + size.width / 2; }
    constexpr float getMaxX() const { return origin.x + size.width; }
    constexpr float getMinY() const { return origin.y; }
    constexpr float getMidY() const { return origin.y + size.height / 2; }
    constexpr float getMaxY() const { return origin.y + size.height; }
    // Edges count as inside.
    constexpr bool containsPoint(const Vec2& p) const {
        // Neighbours share their border: (10, 5) is inside both Rect(0, 0, 10, 10) and Rect(10, 0,
        // 10, 10). A zero-sized rectangle still contains its origin, while a negative width or
        // height contains no point.
        return p.x >= getMinX() && p.x <= getMaxX() && p.y >= getMinY() && p.y <= getMaxY();
    }
    constexpr bool operator==(const Rect& o) const { return origin == o.origin && size == o.size; }
};

// A rectangle of whole pixels or texels, origin top left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    // A negative extent counts as empty too, so a caller can subtract edges without clamping
    // first.
    bool empty() const { return w <= 0 || h <= 0; }
    // Compares all four fields, so two empty rectangles at different places are unequal.
    bool operator==(const PixelRect&) const = default;
};

struct Color3B {
    std::uint8_t r = 255, g = 255, b = 255;
    constexpr bool operator==(const Color3B& o) const { return r == o.r && g == o.g && b == o.b; }
    static const Color3B WHITE;
    static const Color3B BLACK;
    static const Color3B GRAY;
};

struct Color4B {
    std::uint8_t r = 255, g = 255, b = 255, a = 255;
    constexpr Color4B() = default;
    constexpr Color4B(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_)
        : r(r_), g(g_), b(b_), a(a_) {}
    constexpr Color4B(const Color3B& c, std::uint8_t a_) : r(c.r), g(c.g), b(c.b), a(a_) {}
    constexpr bool operator==(const Color4B& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    static const Color4B WHITE;
    static const Color4B BLACK;
};

struct Color4F {
    float r = 1, g = 1, b = 1, a = 1;
};

// Maps a point p to (a*x + c*y + tx, b*x + d*y + ty).
struct AffineTransform {
    // The defaults form the identity, so a default-constructed transform leaves points unchanged.
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    constexpr Vec2 apply(const Vec2& p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The transform that applies `inner` first, then this one.
    constexpr AffineTransform concat(const AffineTransform& inner) const {
        // Doubling after a shift by (3, 0) gives tx = 2*3 + 0 = 6, so (1, 0) lands on 8. Swapping
        // the operands would give 5, so order matters.
        return {a * inner.a + c * inner.b, b * inner.a + d * inner.b,        a * inner.c + c * inner.d,
                b * inner.c + d * inner.d, a * inner.tx + c * inner.ty + tx, b * inner.tx + d * inner.ty + ty};
    }
    // A transform with a*d - b*c equal to 0 flattens the plane and has no inverse;
    // RenderTexture::drawNode tests for that before calling.
    AffineTransform inverse() const;
    static const AffineTransform IDENTITY;
};

}  // namespace engine
