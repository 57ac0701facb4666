// The off-screen renderer: draw lists rasterised by our own span filler into a 32-bit RGBA
// buffer (rows from the top). No display and no SDL renderer: headless screenshots, render to
// texture and tests draw through it. Pictures are sampled nearest; blending is straight-alpha
// "over", exact on a transparent target too (a half-transparent white stays white).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"

namespace engine {

class SoftwareRenderer : public Renderer {
public:
    SoftwareRenderer(int widthPixels, int heightPixels);

    void setDesignViewport(const Size& designSize) override;
    void render(const DrawList& list, const Color4B& clearColor) override;
    void present() override {}
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    bool savePng(const std::string& path) override;
    int pixelWidth() const override { return width_; }
    int pixelHeight() const override { return height_; }

    // The buffer itself (width * height * 4 bytes, R, G, B, A).
    const std::vector<std::uint8_t>& pixels() const { return pixels_; }

private:
    void drawQuad(const Quad& quad);
    void fillRect(const Quad& quad, const Vec2 (&p)[4]);
    void fillConvex(const Quad& quad, const Vec2 (&p)[4]);

    int width_;
    int height_;
    Size design_;
    std::vector<std::uint8_t> pixels_;
    std::vector<int> columns_;  // texel column per pixel column of the span being filled
};

}  // namespace engine
