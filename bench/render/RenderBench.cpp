// Drawing one frame of a busy play screen at 540 x 960 in the software renderer, against the
// same quads handed straight to SDL's textured geometry with nothing of ours in between.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <unordered_map>
#include <vector>

#include "BusyScreen.h"
#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"

namespace {

// Half the design size in both directions, so everything is scaled by 0.5 without distortion.
constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The screen, built once for every benchmark of the program.
struct Screen {
    std::string folder;
    engine::Scene* scene = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
    // The quads of one frame, taken once; DirectSdl is built from them and the quad counter reads
    // them.
    engine::DrawList captured;

    Screen() {
        char pattern[] = "/tmp/bp-bench-render-XXXXXX";
        folder = mkdtemp(pattern) ? pattern : "/tmp";
        scene = BusyScreen::build(folder);
        // The scene comes autoreleased, so it must be retained before the pool is cleared on the
        // next line, or that would free it.
        scene->retain();
        engine::AutoreleasePool::current().clear();
        renderer = engine::Renderer::createOffscreen(kWidth, kHeight);
        renderer->setDesignViewport(engine::Size(BusyScreen::kDesignWidth, BusyScreen::kDesignHeight));
        // Nothing advances the emitters afterwards, so later frames walk the same scene that is
        // captured here.
        scene->visit(captured, engine::AffineTransform::IDENTITY);
        renderer->render(captured, engine::Color4B::BLACK);  // uploads and rasterised texts made once
    }
    ~Screen() {
        renderer.reset();
        // Pairs with the retain in the constructor.
        scene->release();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

Screen& screen() {
    static Screen s;
    return s;
}

// The captured quads as SDL wants them, built once: the least any drawing of them can cost.
struct DirectSdl {
    SDL_Surface* surface = nullptr;
    SDL_Renderer* renderer = nullptr;
    // Consecutive quads sharing a texture, drawn with one call. The texture is borrowed from
    // uploads, which owns it.
    struct Run {
        SDL_Texture* texture = nullptr;
        std::vector<SDL_Vertex> vertices;
        std::vector<int> indices;
    };
    std::vector<Run> runs;
    std::unordered_map<const engine::Texture*, SDL_Texture*> uploads;

    explicit DirectSdl(const engine::DrawList& list) {
        surface = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA32);
        renderer = SDL_CreateSoftwareRenderer(surface);
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        const float sx = kWidth / BusyScreen::kDesignWidth, sy = kHeight / BusyScreen::kDesignHeight;
        // A marker that matches no real texture. Null can't serve, because it stands for a quad
        // without a texture.
        const engine::Texture* current = reinterpret_cast<const engine::Texture*>(1);
        for (const engine::Quad& q : list.quads()) {
            // Quads are never regrouped, since blending depends on their order: textures A, A, B,
            // A make three runs, not two.
            if (q.texture != current || runs.empty()) {
                runs.push_back({upload(q.texture), {}, {}});
                current = q.texture;
            }
            Run& run = runs.back();
            // Texture coordinates for the corners in order round the quad; the first two share v1,
            // the last two v0.
            const float us[4] = {q.u0, q.u1, q.u1, q.u0};
            const float vs[4] = {q.v1, q.v1, q.v0, q.v0};
            const int base = static_cast<int>(run.vertices.size());
            for (int k = 0; k < 4; ++k) {
                SDL_Vertex v;
                // Design y grows upwards and surface y downwards, hence the flip: 1920 becomes 960
                // - 960 = 0, the top row.
                v.position = {q.corners[k].x * sx, kHeight - q.corners[k].y * sy};
                v.color = {q.color.r, q.color.g, q.color.b, q.color.a};
                v.tex_coord = {us[k], vs[k]};
                run.vertices.push_back(v);
            }
            // Two triangles sharing the diagonal from corner 0 to corner 2. Indices count from the
            // start of the run, so its second quad gets 4, 5, 6, 4, 6, 7.
            for (int k : {0, 1, 2, 0, 2, 3}) run.indices.push_back(base + k);
        }
    }
    // Makes one SDL texture per engine texture, however many runs use it. Null stays null, which
    // SDL draws with the vertex colours alone.
    SDL_Texture* upload(const engine::Texture* t) {
        if (!t) return nullptr;
        auto it = uploads.find(t);
        if (it != uploads.end()) return it->second;
        SDL_Texture* tex = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, t->getWidth(),
                                             t->getHeight());
        // The last argument is the length of a row in bytes, four to a pixel with no padding.
        SDL_UpdateTexture(tex, nullptr, t->getPixels().data(), t->getWidth() * 4);
        SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
        uploads.emplace(t, tex);
        return tex;
    }
    void draw() {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
        SDL_RenderClear(renderer);
        // Runs without a texture take the renderer's blend mode, while textured ones use the mode
        // set in upload, so both have to be set to blend.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        for (const Run& run : runs) {
            SDL_RenderGeometry(renderer, run.texture, run.vertices.data(), static_cast<int>(run.vertices.size()),
                               run.indices.data(), static_cast<int>(run.indices.size()));
        }
        // SDL queues its drawing commands; the flush makes it carry them out here, so that their
        // cost falls inside the measured time.
        SDL_RenderFlush(renderer);
    }
    ~DirectSdl() {
        // Textures go before the renderer that made them, and the surface last, as the renderer
        // draws into it.
        for (auto& [t, tex] : uploads) SDL_DestroyTexture(tex);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(surface);
    }
};

// The call to screen() finishes building that static first, so at exit this one is destroyed
// before it.
DirectSdl& direct() {
    static DirectSdl d(screen().captured);
    return d;
}

// Ours: walk the scene into a draw list and render it.
void drawFrame() {
    // A fresh list each time, so walking the scene is part of the cost, unlike the direct drawing,
    // whose vertices are ready beforehand.
    Screen& s = screen();
    engine::DrawList list;
    s.scene->visit(list, engine::AffineTransform::IDENTITY);
    s.renderer->render(list, engine::Color4B::BLACK);
}

void BM_DrawBusyScreen(benchmark::State& state) {
    for (auto _ : state) drawFrame();
    state.counters["quads"] = static_cast<double>(screen().captured.quads().size());
}

void BM_DrawSameQuadsStraightThroughSdl(benchmark::State& state) {
    for (auto _ : state) direct().draw();
    // The number of SDL draw calls in a direct frame.
    state.counters["runs"] = static_cast<double>(direct().runs.size());
}

// Both, interleaved frame by frame so that they see the same machine; the time reported is ours,
// and `ratio` is ours over the direct drawing.
void BM_BusyScreenOverDirectSdl(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    double ours = 0, theirs = 0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        drawFrame();
        const auto t1 = Clock::now();
        direct().draw();
        const auto t2 = Clock::now();
        const double a = std::chrono::duration<double>(t1 - t0).count();
        ours += a;
        theirs += std::chrono::duration<double>(t2 - t1).count();
        // Only our share is reported, which is why the registration below asks for manual time.
        state.SetIterationTime(a);
    }
    state.counters["ratio"] = theirs > 0 ? ours / theirs : 0;
    // The total is divided by the iterations: 0.3 s over 100 frames shows as 3 ms.
    state.counters["direct_ms"] = benchmark::Counter(theirs * 1000, benchmark::Counter::kAvgIterations);
}

// Nine repetitions, of which only the summary figures such as mean and median are printed.
BENCHMARK(BM_DrawBusyScreen)->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
BENCHMARK(BM_DrawSameQuadsStraightThroughSdl)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);
BENCHMARK(BM_BusyScreenOverDirectSdl)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Repetitions(9)
    ->ReportAggregatesOnly(true);

}  // namespace

BENCHMARK_MAIN();
