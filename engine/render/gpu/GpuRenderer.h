// Draws a DrawList with an accelerated SDL renderer: pictures uploaded once (premultiplied) and
// packed into atlas pages (one page per kind: pictures from files, pictures made in memory),
// big pictures and pictures that change in place (glyph pages) on their own textures, the
// latter sending only their changed area again, solid quads from a white patch on each page, and
// quads sent in one geometry call per run that shares a texture. Filtering is linear, so a
// picture drawn scaled stays smooth. The design area is fitted into the target with its shape
// kept and the rest letterboxed. A frame that changed only in parts is drawn in a texture that
// keeps the design area's pixels from frame to frame: only the parts where quads differ from the
// last frame are drawn again (each under a clip, from the clear colour up through every quad
// there), then the kept frame is copied out and shown; where the driver can show part of a back
// buffer and keep the rest, those parts are drawn straight into the back buffer, which holds the
// last frame, and only they are shown (no kept frame). A frame that changed all over is drawn
// straight into the output; a frame that looks the same as the last one is neither drawn nor
// presented (with nearest sampling, quads are first moved onto whole pixels where that keeps the
// picture, so that a drift of less than a pixel is no change). It draws into a window, or into a
// target texture of its own (off screen, for comparisons with the software rasteriser and
// benchmarks).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/UploadHolder.h"
#include "engine/render/WindowFrame.h"
#include "engine/render/gpu/PartialPresent.h"
#include "engine/render/gpu/UploadBudget.h"
#include "engine/render/image/AtlasPacker.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class DirtyRects;

class GpuRenderer : public Renderer, private UploadHolder {
public:
    // Takes the renderer (and the window, when `ownsWindow`). With a target texture size the
    // drawing goes into that texture instead of the window.
    GpuRenderer(SDL_Renderer* renderer, SDL_Window* window, bool ownsWindow, int targetWidth = 0, int targetHeight = 0);
    ~GpuRenderer() override;

    void setDesignViewport(const Size& designSize) override;
    void render(const DrawList& list, const Color4B& clearColor) override;
    void present() override;
    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override;
    bool savePng(const std::string& path) override;
    int pixelWidth() const override;
    int pixelHeight() const override;
    PixelRect contentRect() const override { return fit_.area; }
    bool drewLastFrame() const override { return drew_; }
    void invalidate() override {
        memo_.forget();
        mustDraw_ = true;
    }
    FrameStats lastFrameStats() const override { return stats_; }
    const char* pathName() const override { return "graphics card"; }

    // False when the target texture could not be made (off screen only).
    bool ready() const { return target_ != nullptr || targetWidth_ == 0; }
    // Limits the time a frame spends sending new pictures (none by default): a frame that needs
    // more is not drawn, and the one before stays on screen until the new one can be drawn whole.
    // New pictures from files decode on worker threads meanwhile. A frame after invalidate(), a
    // new output size or scale, and the first frame after a few that waited draw at once.
    void setUploadBudget(UploadBudget budget) { budget_ = std::move(budget); }

private:
    struct Page {
        SDL_Texture* texture = nullptr;
        AtlasPacker packer;
        int live = 0;           // pictures on the page still in use
        bool inMemory = false;  // pictures made in memory may churn; files stay
        AtlasSpot white;        // a patch of opaque white for solid quads
    };
    // Where a picture lives on the graphics side: its texture and the part of it (in 0..1).
    struct Placement {
        SDL_Texture* texture = nullptr;
        int page = -1;  // -1: a texture of its own
        float u = 0, v = 0, du = 1, dv = 1;
        bool opaque = false;         // every texel opaque (a picture of its own only)
        std::uint64_t revision = 0;  // of the picture when it was sent (pictures that change in place)
    };

    // A software card compiles its drawing code for each way of drawing on first use, tens of
    // milliseconds in all: a window's renderer draws each way once when it is made, so that the
    // first frame does not pay for it.
    void warmUp();
    void dropUpload(std::uint64_t id) override;
    // Sends the pictures of the list's visible quads that the card does not hold yet, while the
    // budget lasts when the frame may wait. False when the frame is to wait (pictures still to
    // go, or the sending ran past the budget and the drawing goes to the next frame).
    bool sendNewPictures(const DrawList& list, bool mayWait);
    // Gives back the decoded pixels of the backgrounds sent since the last frame drawn.
    void releaseSentPixels();
    // Drops the decodings started ahead for pictures this frame neither sent nor still wants.
    void forgetUnwantedDecodings();
    const Placement* placementFor(const Texture& texture);
    bool placeOnPage(const Texture& texture, Placement& placement);
    int newPage(bool inMemory);
    int evictPage(bool inMemory);
    void resetPage(int index);
    // The picture premultiplied and reduced by 2^level_ (box filter) into `reduced_`; answers its size.
    std::pair<int, int> prepare(const Texture& texture);
    bool uploadPadded(SDL_Texture* page, const AtlasSpot& spot, int w, int h, const Texture& texture);
    void sendChanges(const Texture& texture, Placement& placement);
    void dropEverything();
    Placement whitePatch(int page) const;
    void flush();
    // With nearest sampling, the list with every upright quad drawn a texel a pixel or smaller
    // moved onto whole pixels: a move of less than a pixel (a cloud drifting a sixth of a pixel a
    // frame) is no change until it reaches another pixel, and the frame is neither drawn nor
    // presented.
    const DrawList& snappedToPixels(const DrawList& list);
    bool snapsToPixels(const Quad& q) const;
    // The kept frame at the design area's size, made when a frame is first drawn in parts (a new
    // one holds nothing yet); null when there can be none.
    SDL_Texture* frameTexture();
    void fillBars(const Color4B& bars, int outW, int outH);
    // A frame that changed in parts, drawn there over the last frame in the back buffer, or in
    // the kept frame that is then copied out.
    void drawPartsInPlace(const DrawList& list, const Color4B& clearColor, const DirtyRects& dirty);
    void drawPartsInKeptFrame(const DrawList& list, const Color4B& clearColor, const Color4B& bars, DirtyRects& dirty,
                              int outW, int outH);
    // Draws one part of the design area (its pixels, origin the area's top left) from the clear
    // colour up; the area's top left is at originX, originY of what is drawn into.
    void drawPart(const DrawList& list, const Color4B& clearColor, const PixelRect& part, int originX, int originY);
    void drawQuads(const DrawList& list, const SDL_Rect& clip, float left, float top);

    // Laid out as SDL's vertex (checked where it is handed over).
    struct Vertex {
        float x, y;
        std::uint8_t r, g, b, a;
        float u, v;
    };

    SDL_Renderer* renderer_;
    SDL_Window* window_;
    bool ownsWindow_;
    int targetWidth_, targetHeight_;
    SDL_Texture* target_ = nullptr;
    // The design area's pixels, kept for the next frame when frames are drawn in parts.
    SDL_Texture* frame_ = nullptr;
    bool frameKept_ = false;  // frame_ holds the last frame
    int frameWidth_ = -1, frameHeight_ = -1;
    // Where the driver shows part of a back buffer, frames that changed in places are drawn
    // there and shown there (no kept frame); `shown_` is what the frame drawn shows.
    std::unique_ptr<PartialPresent> partial_;
    std::vector<PixelRect> shown_;
    Color4B shownBars_;
    bool drawsIntoTextures_ = false;
    int largestTexture_ = 16384;
    int fullPageSize_ = 2048;  // a page's side at full size (level 0)
    int pageSize_ = 2048;      // a page's side at the current level
    int largestAtlased_ = 1024;
    Size design_;
    DesignFit fit_;
    FrameMemo memo_;
    DrawList snapped_;
    bool drew_ = false;
    FrameStats stats_;
    std::vector<Page> pages_;
    std::unordered_map<std::uint64_t, Placement> placements_;
    UploadBudget budget_;
    int framesWaited_ = 0;                       // frames in a row not drawn for pictures still to send
    std::vector<const Texture*> toSend_;         // the frame's pictures not on the card yet
    std::vector<const Texture*> keepPixels_;     // the frame's backgrounds: the letterbox colour reads them
    std::vector<const Texture*> sentPixels_;     // backgrounds sent, their pixels still held
    std::vector<const Texture*> decodingAhead_;  // decoding ahead for this renderer, not yet sent
    bool mustDraw_ = false;
    int drawnWidth_ = -1, drawnHeight_ = -1;  // the output size of the frame on screen (-1: none yet)
    int framesAtSize_ = 0;                    // frames drawn before it at that size, in a row
    std::vector<std::uint8_t> scratch_;
    std::vector<std::uint8_t> reduced_;
    bool reducedOpaque_ = false;  // every texel of `reduced_` is opaque
    // Pictures go up at the size they are drawn at: 0 full, 1 half, 2 a quarter (chosen from the
    // design area's scale), which is what a mipmap would pick and spares the card's sampling.
    int level_ = 0;
    // Linear filtering only where pictures are drawn scaled: at one texel a pixel, nearest is the
    // same picture and far cheaper for a software card.
    bool linear_ = true;
    // True when the filtering changed (what is kept was drawn the other way).
    bool setFiltering(bool linear);
    // The batch being gathered: quads that share one texture.
    SDL_Texture* batchTexture_ = nullptr;
    int batchPage_ = -1;
    SDL_Texture* lastDrawn_ = nullptr;  // the texture of the call before (for the frame's figures)
    // An opaque picture drawn at full opacity replaces what is under it: no blending, which is
    // most of the cost of a full-screen background when the card is a software one.
    bool batchReplaces_ = false;
    std::vector<Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace engine
