// SDL's own textured geometry on an off-screen surface through SDL's software renderer, batched
// by texture: the drawing code of a window without one, kept for tests of that path and for
// comparisons with our rasteriser.
#include <SDL.h>

#include <unordered_map>
#include <vector>

#include "engine/base/Log.h"
#include "engine/render/RenderPaths.h"
#include "engine/render/UploadHolder.h"
#include "engine/render/image/PngFile.h"
#include "engine/render/image/Texture.h"

namespace engine {

namespace {

// Draws a frame's quads through SDL_RenderGeometry. `render` walks the draw list, turns each run
// of quads into vertices and indices, and gets the picture's SDL texture from `uploadFor`, which
// makes it on first use and keeps it under the picture's id until `dropUpload` or the destructor.
// `readPixels` and `savePng` then read back what was drawn.
class SdlRenderer : public Renderer, private UploadHolder {
public:
    SdlRenderer(SDL_Renderer* renderer, SDL_Surface* surface, SDL_Window* window)
        : renderer_(renderer), surface_(surface), window_(window) {
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);
        // `pixelWidth` and `pixelHeight` ask `renderer_`, so it must be set by now. Until
        // `setDesignViewport` is called, one design point is one pixel.
        design_ = Size(static_cast<float>(pixelWidth()), static_cast<float>(pixelHeight()));
    }

    // The order matters: SDL_DestroyRenderer frees the textures made with it, so destroying them
    // afterwards would touch freed memory, and the surface must outlive the renderer drawing on
    // it.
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
        // A picture that was never drawn has no entry here. `uploadFor` fills both maps together,
        // so there is no revision to erase either.
        if (it == uploads_.end()) return;
        if (it->second) SDL_DestroyTexture(it->second);
        uploads_.erase(it);
        revisions_.erase(id);
    }

    void setDesignViewport(const Size& designSize) override {
        // A size that is not positive leaves the last one in place, since `render` divides by both
        // sides.
        if (designSize.width > 0 && designSize.height > 0) design_ = designSize;
    }

    void render(const DrawList& list, const Color4B& clearColor) override {
        const int pw = pixelWidth();
        const int ph = pixelHeight();
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer_, clearColor.r, clearColor.g, clearColor.b, clearColor.a);
        SDL_RenderClear(renderer_);
        SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_BLEND);

        // Pixels per design point: a 1280 pixel wide target with a 640 point design gives 2.
        const float sx = static_cast<float>(pw) / design_.width;
        const float sy = static_cast<float>(ph) / design_.height;
        const float height = static_cast<float>(ph);
        const auto& quads = list.quads();
        std::size_t i = 0;
        while (i < quads.size()) {
            // One geometry call per run of quads that share a texture: the cost of a call, not
            // of a quad, dominates a busy screen.
            const Texture* texture = quads[i].texture;
            // Only neighbours in the list are joined, because the drawing order decides what
            // covers what: textures A A B A take three calls.
            std::size_t end = i;
            vertices_.clear();
            indices_.clear();
            while (end < quads.size() && quads[end].texture == texture) {
                const Quad& q = quads[end];
                const SDL_Color c{q.color.r, q.color.g, q.color.b, q.color.a};
                // The corners run bottom left, bottom right, top right, top left, so the first two
                // take v1, the picture's lower edge.
                const float us[4] = {q.u0, q.u1, q.u1, q.u0};
                const float vs[4] = {q.v1, q.v1, q.v0, q.v0};
                // Indices count from the start of the run: the second quad has base 4 and gives 4,
                // 5, 6 and 4, 6, 7.
                const int base = static_cast<int>(vertices_.size());
                for (int k = 0; k < 4; ++k) {
                    SDL_Vertex v;
                    v.position.x = q.corners[k].x * sx;
                    // Design y grows upwards and pixel y downwards: with 720 rows and a scale of
                    // 2, a corner at y 90 lands on row 540.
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
            // Quads without a texture are drawn in their plain colour. A run whose upload failed
            // is skipped, as a null texture would paint it as solid rectangles.
            if (!texture || upload) {
                SDL_RenderGeometry(renderer_, upload, vertices_.data(), static_cast<int>(vertices_.size()),
                                   indices_.data(), static_cast<int>(indices_.size()));
            }
            i = end;
        }
        // SDL may queue drawing commands; this carries them out before the frame is used.
        SDL_RenderFlush(renderer_);
    }

    void present() override {
        if (window_) SDL_RenderPresent(renderer_);
    }

    bool readPixels(std::vector<std::uint8_t>& rgba, int& width, int& height) override {
        width = pixelWidth();
        height = pixelHeight();
        rgba.assign(static_cast<std::size_t>(width) * height * 4, 0);
        // The last argument is the bytes per row: rows are packed without padding, matching the
        // size given to `rgba`.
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
        // The zeros remain as the answer if SDL cannot tell the size.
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
    // Returns the SDL copy of a picture, or null when it could not be made. Ids are never reused,
    // so an entry cannot be mistaken for a later picture's.
    SDL_Texture* uploadFor(const Texture& texture) {
        auto it = uploads_.find(texture.getId());
        if (it != uploads_.end()) {
            // A picture that changed in place since it went up goes up again.
            if (it->second && revisions_[texture.getId()] != texture.getRevision()) {
                // The whole picture is sent again, not just the area `changedSince` would give.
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

    // The renderer and the surface are owned and freed by the destructor; the window is not, and
    // may be null.
    SDL_Renderer* renderer_;
    SDL_Surface* surface_;
    SDL_Window* window_;
    Size design_;
    std::unordered_map<std::uint64_t, SDL_Texture*> uploads_;
    std::unordered_map<std::uint64_t, std::uint64_t> revisions_;  // of each picture when it went up
    // Scratch space for one run, cleared but not freed between runs so that its memory is reused.
    std::vector<SDL_Vertex> vertices_;
    std::vector<int> indices_;
};

}  // namespace

std::unique_ptr<Renderer> makeSdlGeometryRenderer(SDL_Renderer* renderer, SDL_Surface* surface) {
    // Without a window, `present` does nothing and textures are scaled with nearest filtering.
    return std::make_unique<SdlRenderer>(renderer, surface, nullptr);
}

}  // namespace engine
