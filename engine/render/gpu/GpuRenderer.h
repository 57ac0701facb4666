// Draws a DrawList with an accelerated SDL renderer, through three parts: the atlas keeper
// (GpuAtlas: pictures premultiplied on atlas pages or textures of their own), the upload
// scheduler (UploadScheduler: which new pictures a frame sends within its budget, decoding
// ahead, giving decoded pixels back) and the frame presenter (FramePresenter: the frame memo,
// drawing only the parts that changed, the kept frame, showing parts of the back buffer). Quads
// go in one geometry call per run that shares a texture (QuadBatch), leaving out what opaque
// quads drawn later hide of the quads under them and of the clear (HiddenParts). Filtering is
// linear where pictures are drawn scaled, so they stay smooth; with nearest sampling, quads are
// first moved onto whole pixels where that keeps the picture, so that a drift of less than a
// pixel is no change. It draws into a window, or into a target texture of its own (off screen,
// for comparisons with the software rasteriser and benchmarks).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/UploadHolder.h"
#include "engine/render/gpu/GpuAtlas.h"
#include "engine/render/gpu/QuadBatch.h"
#include "engine/render/gpu/UploadBudget.h"
#include "engine/render/gpu/UploadScheduler.h"

struct SDL_Rect;
struct SDL_Renderer;
struct SDL_Texture;
struct SDL_Window;

namespace engine {

class FramePresenter;
class VeiledLayers;

class GpuRenderer : public Renderer, private UploadHolder, private GpuAtlas::Listener {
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
    // Also what a window that may have changed its size (full screen) asks for.
    void invalidate() override;
    void keepLayersUnderVeils(bool keep) override;
    void leaveOutHiddenParts(bool leaveOut) override;
    FrameStats lastFrameStats() const override;
    const char* pathName() const override { return "graphics card"; }

    // False when the target texture could not be made (off screen only).
    bool ready() const { return target_ != nullptr || targetWidth_ == 0; }
    // Limits the time a frame spends sending new pictures (none by default): a frame that needs
    // more is not drawn, and the one before stays on screen until the new one can be drawn whole.
    // New pictures from files decode on worker threads meanwhile. A frame after invalidate(), a
    // new output size or scale, and the first frame after a few that waited draw at once.
    void setUploadBudget(UploadBudget budget) { uploads_.setBudget(std::move(budget)); }

private:
    // A software card compiles its drawing code for each way of drawing on first use, tens of
    // milliseconds in all: a window's renderer draws each way once after its first frame is
    // shown (which compiles only the ways it uses), so that no later frame pays for it.
    void warmUp();
    void dropUpload(std::uint64_t id) override;
    void pageWillChange() override { batch_.flush(); }
    void pictureSent(const Texture& texture) override { uploads_.pictureSent(texture); }
    // With nearest sampling, the list with every upright quad drawn a texel a pixel or smaller
    // moved onto whole pixels: a move of less than a pixel (a cloud drifting a sixth of a pixel a
    // frame) is no change until it reaches another pixel, and the frame is neither drawn nor
    // presented.
    const DrawList& snappedToPixels(const DrawList& list);
    bool snapsToPixels(const Quad& q) const;
    // Draws one part of the design area (its pixels, origin the area's top left) from the clear
    // colour up; the area's top left is at originX, originY of what is drawn into.
    void drawPart(const DrawList& list, const Color4B& clearColor, const PixelRect& part, int originX, int originY);
    // The clip filled with the clear colour and the list's quads from `first` up to `end` drawn
    // over it, the design area's top left at originX, originY.
    void drawQuadsOver(const DrawList& list, const Color4B& clearColor, const SDL_Rect& clip, int originX, int originY,
                       std::size_t first, std::size_t end);

    // Destroys the renderer (and the window it owns) after everything made with it.
    struct Owned {
        SDL_Renderer* renderer;
        SDL_Window* window;
        bool ownsWindow;
        ~Owned();
    };
    Owned owned_;
    int targetWidth_, targetHeight_;
    SDL_Texture* target_ = nullptr;
    int largestTexture_ = 16384;
    GpuAtlas atlas_;
    QuadBatch batch_;
    UploadScheduler uploads_;
    std::unique_ptr<VeiledLayers> veiled_;
    std::size_t under_ = 0;  // quads at the start of the frame the veiled layers' copy stands for
    std::unique_ptr<FramePresenter> presenter_;
    Size design_;
    DesignFit fit_;
    DrawList snapped_;
    bool drew_ = false;
    bool mustDraw_ = false;
    bool warmUpDue_ = false;  // a window's renderer warms up before its second frame
    bool presented_ = false;
    FrameStats stats_;
};

}  // namespace engine
