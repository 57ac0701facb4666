// A window drawn by our rasteriser: the frame is drawn off screen at the design area's pixel size
// and sent up once per frame as one streaming texture.
#include <SDL.h>

#include <memory>
#include <utility>

#include "engine/base/Log.h"
#include "engine/render/RenderPaths.h"
#include "engine/render/WindowFrame.h"
#include "engine/render/image/PngFile.h"
#include "engine/render/software/SoftwareRenderer.h"

namespace engine {

namespace {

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

}  // namespace

std::unique_ptr<Renderer> makeSoftwareWindowRenderer(SDL_Renderer* renderer, SDL_Window* window) {
    return std::make_unique<WindowRenderer>(renderer, window);
}

}  // namespace engine
