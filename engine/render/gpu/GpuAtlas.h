// Keeps the pictures the graphics card holds: atlas pages of one kind each (pictures from files,
// pictures made in memory, so that pictures made and dropped never fragment the files' pages),
// big pictures and pictures that change in place on textures of their own (the latter sending
// only their changed area again), a white patch on each page for solid quads. A page whose
// pictures are all gone is emptied; when a kind has no room left, its least used page is.
// Pictures go up at the level the frame is drawn at (0 full size, 1 half, 2 a quarter).
#pragma once

#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/render/gpu/UploadPixels.h"
#include "engine/render/image/AtlasPacker.h"

struct SDL_Renderer;
struct SDL_Texture;

namespace engine {

class Texture;

class GpuAtlas {
public:
    // Where a picture lives on the graphics side: its texture and the part of it (in 0..1).
    struct Placement {
        SDL_Texture* texture = nullptr;
        int page = -1;  // -1: a texture of its own
        float u = 0, v = 0, du = 1, dv = 1;
        bool opaque = false;         // every texel opaque (a picture of its own only)
        std::uint64_t revision = 0;  // of the picture when it was sent (pictures that change in place)
        int width = 0, height = 0;   // the picture's texels as sent
        PixelRect opaqueInside{};    // the largest rectangle of them all opaque (none for a picture
                                     // that changes in place)
    };
    // Hears what the atlas does that others must follow.
    class Listener {
    public:
        // A page's pictures are about to be replaced: what was gathered to draw from it goes first.
        virtual void pageWillChange() = 0;
        // The card has the picture now (or failed to take it; it is not tried again).
        virtual void pictureSent(const Texture& texture) = 0;

    protected:
        ~Listener() = default;
    };

    // largestTexture: the side of the largest texture the card takes.
    GpuAtlas(SDL_Renderer* renderer, int largestTexture, Listener& listener);
    ~GpuAtlas();
    GpuAtlas(const GpuAtlas&) = delete;
    GpuAtlas& operator=(const GpuAtlas&) = delete;

    // The level pictures go up at; a new one drops every picture held. True when it changed.
    bool setLevel(int level);
    int level() const { return level_; }
    // Linear filtering or nearest, for every picture held. True when it changed.
    bool setFiltering(bool linear);
    bool linear() const { return linear_; }

    bool holds(const Texture& texture) const;
    // Where the picture is on the card, sending it (or what changed in it) first; null when
    // the card cannot take it.
    const Placement* placementFor(const Texture& texture);
    // Opaque white for a solid quad: on the page given when there is one (the batch goes on),
    // else on the first page, made when there is none yet.
    std::optional<Placement> solidPatch(int page);
    // The picture is gone: its place is freed.
    void drop(std::uint64_t id);

    // Pictures sent since startFrame().
    void startFrame() { uploads_ = 0; }
    int uploads() const { return uploads_; }
    // Gives back the buffers pictures went up through.
    void releaseBuffers() { pixels_.release(); }

private:
    struct Page {
        SDL_Texture* texture = nullptr;
        AtlasPacker packer;
        int live = 0;           // pictures on the page still in use
        bool inMemory = false;  // pictures made in memory may churn; files stay
        AtlasSpot white;        // a patch of opaque white for solid quads
    };

    bool placeOnPage(const Texture& texture, Placement& placement);
    int newPage(bool inMemory);
    int evictPage(bool inMemory);
    void resetPage(int index);
    bool uploadPadded(SDL_Texture* page, const AtlasSpot& spot, int w, int h, const Texture& texture);
    // The picture's size and opaque inside as prepared to go up.
    void noteShape(const Texture& texture, int w, int h, Placement& placement) const;
    void sendChanges(const Texture& texture, Placement& placement);
    void dropEverything();
    Placement whitePatch(int page) const;

    SDL_Renderer* renderer_;
    Listener& listener_;
    int fullPageSize_ = 2048;  // a page's side at full size (level 0)
    int pageSize_ = 2048;      // a page's side at the current level
    int largestAtlased_ = 1024;
    int level_ = 0;
    // Linear filtering only where pictures are drawn scaled: at one texel a pixel, nearest is the
    // same picture and far cheaper for a software card.
    bool linear_ = true;
    int uploads_ = 0;
    std::vector<Page> pages_;
    std::unordered_map<std::uint64_t, Placement> placements_;
    UploadPixels pixels_;
};

}  // namespace engine
