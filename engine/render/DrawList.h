// What a frame draws: a flat list of quads in design coordinates (origin bottom left), in draw
// order. Nodes append to it when visited; a Renderer turns it into pixels.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/image/Texture.h"

namespace engine {

struct Quad {
    const Texture* texture = nullptr;      // null: a solid colour
    Vec2 corners[4];                       // bottom left, bottom right, top right, top left
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;  // texture coordinates, v from the top of the picture
    Color4B color;                         // tint and opacity
};

class DrawList {
public:
    void add(const Quad& quad) { quads_.push_back(quad); }
    const std::vector<Quad>& quads() const { return quads_; }
    void clear() { quads_.clear(); }
    bool empty() const { return quads_.empty(); }

private:
    std::vector<Quad> quads_;
};

}  // namespace engine
