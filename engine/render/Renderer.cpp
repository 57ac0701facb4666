// The renderers behind engine::Renderer: a window draws on the graphics card (GpuRenderer) when
// SDL has an accelerated renderer, else with our own rasteriser (SoftwareRenderer) at the
// design area's pixel size, uploaded once per frame; SDL's textured geometry, batched by
// texture, is kept for comparison on an off-screen surface through SDL's software renderer;
// off-screen targets otherwise use our own rasteriser.
#include "engine/render/Renderer.h"

#include <SDL.h>

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/GpuRenderer.h"
#include "engine/render/PngFile.h"
#include "engine/render/SoftwareRenderer.h"
#include "engine/render/UploadHolder.h"

namespace engine {

namespace {

class SdlRenderer : public Renderer, private UploadHolder {
public:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window)
        : renderer_(renderer), surface_(surface), window_(window) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        design_ = Size(static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()));
    }

    ~SdlRenderer() override {
        for (auto& [id, texture] : uploads_) {
            if (texture) SDL_DestroyTexture(texture);
        }
        uploads_.clear();
        SDL_DestroyRenderer(renderer_);
        if (surface_) SDL_FreeSurface(surface_);
    }

    void dropUpload(std::uint64_t id) override {
        auto it = uploads_.find(id);
        if (it == uploads_.end()) return;
        if (it->second) SDL_DestroyTexture(it->second);
        uploads_.erase(it);
        revisions_.erase(id);
    }

    void setDesignViewport(const Size& designSize) override {
        if (designSize.width > 0 && designSize.height > 0) design_ = designSize;
    }

    void render(const DrawList& list, const Color4B& clearColor) override {
        const int pw = pixelWidth();
        const int ph = pixelHeight();
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

        const float sx = static_cast<float>(pw) / design_.width;
        const float sy = static_cast<float>(ph) / design_.height;
        const float height = static_cast<float>(ph);
        const auto& quads = list.quads();
        std::size_t i = 0;
        while (i < quads.size()) {
            // One geometry call per run of quads that share a texture: the cost of a call, not
            // of a quad, dominates a busy screen.
            const Texture* texture = quads[i].texture;
            std::size_t end = i;
            vertices_.clear();
            indices_.clear();
            while (end < quads.size() && quads[end].texture == texture) {
                const Quad& q = quads[end];
                const SDL_Color c{q.color.r, q.color.g, q.color.b, q.color.a};
                const float us[4] = {q.u0, q.u1, q.u1, q.u0};
                const float vs[4] = {q.v1, q.v1, q.v0, q.v0};
                const int base = static_cast<int>(vertices_.size());
                for (int k = 0; k < 4; ++k) {
                    SDL_Vertex v;
                    v.position.x = q.corners[k].x * sx;
                    v.position.y = height - q.corners[k].y * sy;
                    v.color = c;
                    v.tex_coord.x = us[k];
                    v.tex_coord.y = vs[k];
                    vertices_.push_back(v);
                }
                const int pattern[6] = {0, 1, 2, 0, 2, 3};
                for (int k : pattern) indices_.push_back(base + k);
                ++end;
            }
            SDL_Texture* upload = texture ? uploadFor(*texture) : nullptr;
            if (!texture || upload) {
                SDL_RenderGeometry(renderer_, upload, vertices_.data(), static_cast<int>(vertices_.size()),
                                   indices_.data(), static_cast<int>(indices_.size()));
            }
            i = end;
        }
        SDL_RenderFlush(renderer_);
    }

    void present() override {
        if (window_) SDL_RenderPresent(renderer_);
    }

    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override {
        width = pixelWidth();
        height = pixelHeight();
        rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
        if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_RGBA32, rgba.data(), width * 4) != 0) {
            log("renderer: cannot read pixels: %s", SDL_GetError());
            return false;
        }
        return true;
    }

    bool savePng(const std::string& path) override {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        if (!readPixels(rgba, w, h)) return false;
        return writePngFile(path, rgba.data(), w, h, "renderer");
    }

    int pixelWidth() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return w;
    }

    int pixelHeight() const override {
        int w = 0, h = 0;
        SDL_GetRendererOutputSize(renderer_, &w, &h);
        return h;
    }

private:
    SDL_Texture* uploadFor(const Texture& texture) {
        auto it = uploads_.find(texture.getId());
        if (it != uploads_.end()) {
            // A picture that changed in place since it went up goes up again.
            if (it->second && revisions_[texture.getId()] != texture.getRevision()) {
                SDL_UpdateTexture(it->second, nullptr, texture.getPixels().data(), texture.getWidth() * 4);
                revisions_[texture.getId()] = texture.getRevision();
            }
            return it->second;
        }
        revisions_[texture.getId()] = texture.getRevision();
        SDL_Texture* upload = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                                texture.getWidth(), texture.getHeight());
        if (upload) {
            SDL_UpdateTexture(upload, nullptr, texture.getPixels().data(), texture.getWidth() * 4);
            SDL_SetTextureBlendMode(upload, SDL_BLENDMODE_BLEND);
            // Pictures are drawn scaled (design points onto device pixels); on a window the GPU
            // filters for free, off screen nearest keeps the software path fast.
            SDL_SetTextureScaleMode(upload, window_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
        } else {
            log("renderer: cannot upload texture %s (%dx%d): %s",
                texture.getPath().empty() ? "<memory>" : texture.getPath().c_str(), texture.getWidth(),
                texture.getHeight(), SDL_GetError());
        }
        // A failed upload is remembered as null so that it is reported once, not every frame.
        uploads_.emplace(texture.getId(), upload);
        return upload;
    }

    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    SDL_Window* window_;
    Size design_;
    std::unordered_map<std::uint64_t, SDL_Texture*> uploads_;
    std::unordered_map<std::uint64_t, std::uint64_t> revisions_;  // of each picture when it went up
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

// A window without an accelerated renderer: each frame is rasterised by our span filler into a
// buffer of the design area's pixel size (a high-DPI window has more pixels than points, and they
// are all drawn), uploaded to one streaming texture and copied 1:1 into the middle of the window,
// the bars around it filled with the background's colour. SDL's own geometry costs 10 to 25 ms a
// busy frame without a GPU; this costs a few, and shows exactly what off-screen targets show.
class WindowRenderer : public Renderer {
public:
    WindowRenderer(SDL_Renderer* renderer, SDL_Window* window) : renderer_(renderer), window_(window) {}

    ~WindowRenderer() override {
        if (texture_) SDL_DestroyTexture(texture_);
        SDL_DestroyRenderer(renderer_);
    }

    void setDesignViewport(const Size& designSize) override {
        if (!(designSize.width > 0 && designSize.height > 0)) return;
        design_ = designSize;
        if (frame_) frame_->setDesignViewport(designSize);
    }

    void render(const DrawList& list, const Color4B& clearColor) override {
        const auto [w, h] = outputSize();
        drew_ = !memo_.compare(list, design_, w, h, clearColor).none();
        if (!drew_) return;
        content_ = fitDesignInto(design_, w, h).area;
        bars_ = letterboxColour(list, design_, clearColor);
        if (fitFrame()) {
            frame_->render(list, clearColor);
        } else {
            memo_.forget();
        }
    }

    void present() override {
        if (!drew_) return;
        SDL_SetRenderDrawColor(renderer_, bars_.r, bars_.g, bars_.b, 255);
        SDL_RenderClear(renderer_);
        if (frame_ && texture_) {
            SDL_UpdateTexture(texture_, nullptr, frame_->pixels().data(), frame_->pixelWidth() * 4);
            const SDL_Rect area{content_.x, content_.y, content_.w, content_.h};
            SDL_RenderCopy(renderer_, texture_, nullptr, &area);
        }
        SDL_RenderPresent(renderer_);
    }

    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override {
        if (!frame_) {
            width = height = 0;
            rgba.clear();
            log("renderer: nothing drawn in the window yet");
            return false;
        }
        return frame_->readPixels(rgba, width, height);
    }

    bool savePng(const std::string& path) override {
        std::vector<std::uint8_t> rgba;
        int w = 0, h = 0;
        if (!readPixels(rgba, w, h)) return false;
        return writePngFile(path, rgba.data(), w, h, "renderer");
    }

    int pixelWidth() const override { return outputSize().first; }
    int pixelHeight() const override { return outputSize().second; }
    PixelRect contentRect() const override { return content_; }
    bool drewLastFrame() const override { return drew_; }
    void invalidate() override { memo_.forget(); }

private:
    std::pair<int, int> outputSize() const {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer_, &w, &h) != 0) SDL_GetWindowSize(window_, &w, &h);
        return {w, h};
    }

    // The frame buffer and the texture follow the design area's pixel size (it changes with the
    // window's size and density). False, with one log line per size, when they cannot.
    bool fitFrame() {
        const int w = content_.w, h = content_.h;
        if (frame_ && texture_ && frame_->pixelWidth() == w && frame_->pixelHeight() == h) return true;
        if (failedSize_ == std::make_pair(w, h)) return false;
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = nullptr;
        frame_.reset();
        if (w <= 0 || h <= 0 || w > 16384 || h > 16384) {
            log("renderer: cannot draw a %dx%d window", w, h);
            failedSize_ = {w, h};
            return false;
        }
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING, w, h);
        if (!texture_) {
            log("renderer: cannot make the window's %dx%d frame texture: %s", w, h, SDL_GetError());
            failedSize_ = {w, h};
            return false;
        }
        // The frame replaces every pixel: its alpha is not a blend, and 1:1 needs no filter.
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(texture_, SDL_ScaleModeNearest);
        frame_ = std::make_unique<SoftwareRenderer>(w, h);
        if (design_.width > 0) frame_->setDesignViewport(design_);
        failedSize_ = {-1, -1};
        return true;
    }

    SDL_Renderer* renderer_;
    SDL_Window* window_;
    SDL_Texture* texture_ = nullptr;
    std::unique_ptr<SoftwareRenderer> frame_;
    Size design_;
    PixelRect content_;
    Color4B bars_ = Color4B::BLACK;
    FrameMemo memo_;
    bool drew_ = false;
    std::pair<int, int> failedSize_{-1, -1};
};

// An accelerated renderer is one that is not SDL's software renderer.
bool accelerated(SDL_Renderer* renderer, SDL_RendererInfo& info) {
    return SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_ACCELERATED) != 0 &&
           std::string(info.name) != "software";
}

}  // namespace

std::unique_ptr<Renderer> Renderer::createOffscreen(int widthPixels, int heightPixels) {
    // 16384 pixels a side is far beyond any screen and keeps the buffer size well inside memory.
    if (widthPixels <= 0 || heightPixels <= 0 || widthPixels > 16384 || heightPixels > 16384) {
        log("renderer: cannot make a %dx%d surface", widthPixels, heightPixels);
        return nullptr;
    }
    return std::make_unique<SoftwareRenderer>(widthPixels, heightPixels);
}

std::unique_ptr<Renderer> Renderer::createOffscreenThroughSdl(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0) {
        log("renderer: cannot make a %dx%d surface", widthPixels, heightPixels);
        return nullptr;
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, widthPixels, heightPixels, 32, SDL_PIXELFORMAT_RGBA32);
    if (!surface) {
        log("renderer: cannot make a %dx%d surface: %s", widthPixels, heightPixels, SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer) {
        log("renderer: cannot make a software renderer: %s", SDL_GetError());
        SDL_FreeSurface(surface);
        return nullptr;
    }
    return std::make_unique<SdlRenderer>(renderer, surface, nullptr);
}

std::unique_ptr<Renderer> Renderer::createForWindow(void* sdlWindow, WindowDrawing drawing) {
    auto* window = static_cast<SDL_Window*>(sdlWindow);
    if (!window) {
        log("renderer: no window");
        return nullptr;
    }
    if (drawing == WindowDrawing::Best) {
        if (SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED)) {
            SDL_RendererInfo info{};
            if (accelerated(renderer, info)) {
                log("renderer: the window draws on the graphics card through SDL's %s renderer", info.name);
                auto gpu = std::make_unique<GpuRenderer>(renderer, window, false);
                gpu->setUploadBudget(UploadBudget::forWindow());
                return gpu;
            }
            SDL_DestroyRenderer(renderer);
        }
    }
    // Our rasteriser only needs a way to show its frame; any renderer will do.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer) {
        log("renderer: cannot make a renderer for the window: %s", SDL_GetError());
        return nullptr;
    }
    log("renderer: the window draws with our software rasteriser (%s)",
        drawing == WindowDrawing::Software ? "asked for" : "no accelerated renderer");
    return std::make_unique<WindowRenderer>(renderer, window);
}

std::unique_ptr<Renderer> Renderer::createOffscreenOnGpu(int widthPixels, int heightPixels) {
    if (widthPixels <= 0 || heightPixels <= 0 || widthPixels > 16384 || heightPixels > 16384) {
        log("renderer: cannot make a %dx%d surface", widthPixels, heightPixels);
        return nullptr;
    }
    SDL_Window* window = SDL_CreateWindow("offscreen", 0, 0, 16, 16, SDL_WINDOW_HIDDEN);
    if (!window) {
        log("renderer: no hidden window for drawing on the graphics card: %s", SDL_GetError());
        return nullptr;
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_TARGETTEXTURE);
    SDL_RendererInfo info{};
    if (!renderer || !accelerated(renderer, info)) {
        log("renderer: no accelerated renderer to draw off screen with");
        if (renderer) SDL_DestroyRenderer(renderer);
        SDL_DestroyWindow(window);
        return nullptr;
    }
    auto gpu = std::make_unique<GpuRenderer>(renderer, window, true, widthPixels, heightPixels);
    if (!gpu->ready()) return nullptr;
    return gpu;
}

}  // namespace engine
