// Turns a draw list's quads into geometry calls on the graphics card: the quads inside a clip,
// placed on the atlas's pictures (premultiplied colours, solid quads from a page's white patch),
// gathered into one call per run that shares a texture; an opaque picture drawn at full opacity
// goes without blending, which is most of the cost of a background on a software card.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class DrawList;
class GpuAtlas;
struct DesignFit;

class QuadBatch {
public:
    QuadBatch(SDL_Renderer* renderer, GpuAtlas& atlas) : renderer_(renderer), atlas_(atlas) {}

    // A new frame: its figures start from nothing.
    void startFrame();
    // Draws the list's quads from `first` up to `end` that reach the clip, the design area's top
    // left at left, top of what is drawn into.
    void draw(const DrawList& list, const DesignFit& fit, const SDL_Rect& clip, float left, float top,
              std::size_t first = 0, std::size_t end = SIZE_MAX);
    // Sends what is gathered.
    void flush();

    int drawCalls() const { return drawCalls_; }
    int textureSwitches() const { return textureSwitches_; }

private:
    // Laid out as SDL's vertex (checked where it is handed over).
    struct Vertex {
        float x, y;
        std::uint8_t r, g, b, a;
        float u, v;
    };

    SDL_Renderer* renderer_;
    GpuAtlas& atlas_;
    // The batch being gathered: quads that share one texture.
    SDL_Texture* batchTexture_ = nullptr;
    int batchPage_ = -1;
    bool batchReplaces_ = false;
    SDL_Texture* lastDrawn_ = nullptr;  // the texture of the call before (for the frame's figures)
    int drawCalls_ = 0;
    int textureSwitches_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
