// Turns a draw list's quads into geometry calls on the graphics card: the quads inside a clip,
// placed on the atlas's pictures (premultiplied colours, solid quads from a page's white patch),
// gathered into one call per run that shares a texture; an opaque picture drawn at full opacity
// goes without blending, which is most of the cost of a background on a software card. What
// opaque quads drawn later hide is left out (HiddenParts): of what lies under the quads (the
// clear colour, a kept copy) and of the quads themselves, drawn in parts or not at all.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/render/gpu/HiddenParts.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class DrawList;
class GpuAtlas;
struct DesignFit;

class QuadBatch {
public:
    // Fills the rectangles (pixels of what is drawn into) with what lies under the quads.
    using DrawBelow = std::function<void(const std::vector<PixelRect>& parts)>;

    QuadBatch(SDL_Renderer* renderer, GpuAtlas& atlas) : renderer_(renderer), atlas_(atlas) {}

    // A new frame: its figures start from nothing.
    void startFrame();
    // Draws what lies under the quads where it shows, then the list's quads from `first` up to
    // `end` that reach the clip, the design area's top left at left, top of what is drawn into.
    // The clip is set on the renderer already.
    void draw(const DrawList& list, const DesignFit& fit, const SDL_Rect& clip, float left, float top,
              std::size_t first, std::size_t end, const DrawBelow& below);
    // Sends what is gathered.
    void flush();
    // Off, every quad and what lies under them are drawn whole.
    void leaveOutHidden(bool leaveOut) { leaveOutHidden_ = leaveOut; }

    int drawCalls() const { return drawCalls_; }
    int textureSwitches() const { return textureSwitches_; }
    std::int64_t pixelsLeftOut() const { return pixelsLeftOut_; }

private:
    // Laid out as SDL's vertex (checked where it is handed over).
    struct Vertex {
        float x, y;
        std::uint8_t r, g, b, a;
        float u, v;
    };

    // Sends the quads gathered in each of the parts (then the clip is the whole clip again).
    void sendInParts(const std::vector<PixelRect>& parts, const SDL_Rect& clip);
    void send();

    SDL_Renderer* renderer_;
    GpuAtlas& atlas_;
    HiddenParts hidden_;
    bool leaveOutHidden_ = true;
    // The batch being gathered: quads that share one texture.
    SDL_Texture* batchTexture_ = nullptr;
    int batchPage_ = -1;
    bool batchReplaces_ = false;
    SDL_Texture* lastDrawn_ = nullptr;  // the texture of the call before (for the frame's figures)
    int drawCalls_ = 0;
    int textureSwitches_ = 0;
    std::int64_t pixelsLeftOut_ = 0;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
