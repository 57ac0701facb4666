// The window's two drawing paths side by side in one run, on the game's busiest real screens
// (settings over Sunset, a game while its line bursts run, the game-over layer) at 540 x 960
// and 1080 x 1920: a frame drawn and presented on the graphics card against the same frame drawn
// by our rasteriser and presented through one texture upload. Needs a display with an
// accelerated renderer (scripts/bench runs it inside Xvfb, Mesa's software OpenGL).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>

#include "bench/render/VideoBenchMain.h"
#include "engine/base/Ref.h"
#include "engine/render/DrawList.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/ScriptRunner.h"

namespace {

struct Screen {
    const char* name;
    const char* script;
};

const Screen kScreens[] = {
    {"SettingsOverSunset", "set isDayMode int 4\nlaunch\nwait 0.5\npress clickSetBtn\nwait 0.6\n"},
    // A row and then a column cleared: the second clear's bursts are in full flight.
    {"GameWithBursts",
     "set isDayMode int 4\nclock 2026-03-02 11:16:00\nlaunch\nwait 0.5\npress normalBtn\npress playBtn\nwait 0.3\n"
     "place 0 5 9\nplace 1 0 0\nclock 2026-03-02 11:16:00\nplace 0 9 0\nwait 1\nplace 2 0 5\nwait 1.5\n"
     "place 0 0 9\nwait 0.15\n"},
    {"GameOverLayer",
     "set isDayMode int 4\nclock 2026-03-05 15:20:00\nlaunch\nwait 0.5\npress normalBtn\npress playBtn\nwait 0.3\n"
     "place 0 0 0\nplace 0 0 3\nclock 2026-03-05 15:20:00\nplace 0 0 6\nplace 0 3 0\nplace 0 3 3\n"
     "clock 2026-03-05 15:20:00\nplace 0 3 6\nplace 0 6 0\nplace 0 6 3\nclock 2026-03-05 15:20:00\n"
     "place 0 6 6\nwait 1.5\n"},
};

// The screen's quads, captured once from the real game; the session stays so that its
// pictures stay alive.
struct Captured {
    std::unique_ptr<runner::GameSession> session;
    engine::DrawList list;
    engine::Size design;
};

std::array<Captured, 3>& captures() {
    static std::array<Captured, 3> screens;
    return screens;
}

Captured& capture(int index) {
    Captured& c = captures()[static_cast<std::size_t>(index)];
    if (c.session) return c;
    // One session at a time: the engine's singletons belong to the last one made.
    for (Captured& other : captures()) other.session.reset();
    runner::GameSession::Options options;
    options.java = false;
    c.session = std::make_unique<runner::GameSession>(options);
    std::ostringstream out, err;
    std::istringstream script(kScreens[index].script);
    if (runner::ScriptRunner(*c.session, out, err).run(script) != runner::ScriptRunner::kOk) {
        std::fprintf(stderr, "bench: the script for %s failed: %s\n", kScreens[index].name, err.str().c_str());
    }
    engine::Director* director = engine::Director::getInstance();
    c.list.clear();
    director->getRunningScene()->visit(c.list, engine::AffineTransform::IDENTITY);
    c.design = director->getVisibleSize();
    return c;
}

// One frame drawn and shown, waited for (reading one pixel back waits until the frame is done).
double presentedFrame(engine::Renderer& r, SDL_Renderer* sdl, const Captured& c) {
    const auto t0 = std::chrono::steady_clock::now();
    r.setDesignViewport(c.design);
    r.invalidate();
    r.render(c.list, engine::Color4B::BLACK);
    r.present();
    Uint32 pixel = 0;
    const SDL_Rect one{0, 0, 1, 1};
    SDL_RenderReadPixels(sdl, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

// The windows stand side by side (scripts/bench gives them a screen wide enough), so that none
// draws into a window another covers.
struct Window {
    SDL_Window* window = nullptr;
    std::unique_ptr<engine::Renderer> renderer;
    Window(int x, int w, int h, engine::WindowDrawing drawing) {
        window = SDL_CreateWindow("bench", x, 0, w, h, SDL_WINDOW_SHOWN);
        if (window) renderer = engine::Renderer::createForWindow(window, drawing);
    }
    ~Window() {
        renderer.reset();
        if (window) SDL_DestroyWindow(window);
    }
};

// Manual time is the graphics card's frame. In the same iterations, two references: the
// rasteriser's frame of the same quads (`ratio` is the card's time over it) and the card's frame
// drawing every quad whole, nothing kept under a modal layer and nothing left out under opaque
// quads (`vs_every_quad`).
void BM_PresentedFrame(benchmark::State& state) {
    const int screen = static_cast<int>(state.range(0));
    const int w = static_cast<int>(state.range(1)), h = w * 16 / 9;
    const Captured& c = capture(screen);
    Window gpu(0, w, h, engine::WindowDrawing::Best), software(w, w, h, engine::WindowDrawing::Software),
        everyQuad(2 * w, w, h, engine::WindowDrawing::Best);
    if (!gpu.renderer || !software.renderer || !everyQuad.renderer ||
        std::string(gpu.renderer->pathName()) != "graphics card") {
        state.SkipWithError("no accelerated renderer: run inside Xvfb with Mesa");
        return;
    }
    everyQuad.renderer->keepLayersUnderVeils(false);
    everyQuad.renderer->leaveOutHiddenParts(false);
    SDL_Renderer* gpuSdl = SDL_GetRenderer(gpu.window);
    SDL_Renderer* softwareSdl = SDL_GetRenderer(software.window);
    SDL_Renderer* everyQuadSdl = SDL_GetRenderer(everyQuad.window);
    presentedFrame(*gpu.renderer, gpuSdl, c);  // uploads happen once, before the timing
    presentedFrame(*software.renderer, softwareSdl, c);
    presentedFrame(*everyQuad.renderer, everyQuadSdl, c);
    double ours = 0, reference = 0, every = 0, slowest = 0;
    for (auto _ : state) {
        const double g = presentedFrame(*gpu.renderer, gpuSdl, c);
        const double s = presentedFrame(*software.renderer, softwareSdl, c);
        const double e = presentedFrame(*everyQuad.renderer, everyQuadSdl, c);
        ours += g;
        reference += s;
        every += e;
        slowest = std::max(slowest, g);
        state.SetIterationTime(g);
    }
    const engine::FrameStats stats = gpu.renderer->lastFrameStats();
    state.counters["ratio"] = reference > 0 ? ours / reference : 0;
    state.counters["software_ms"] = benchmark::Counter(reference * 1000, benchmark::Counter::kAvgIterations);
    state.counters["vs_every_quad"] = every > 0 ? ours / every : 0;
    state.counters["every_quad_ms"] = benchmark::Counter(every * 1000, benchmark::Counter::kAvgIterations);
    state.counters["slowest_ms"] = slowest * 1000;
    state.counters["quads"] = stats.quads;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["texture_switches"] = stats.textureSwitches;
    state.counters["pixels_left_out"] = static_cast<double>(stats.pixelsLeftOut);
    state.SetLabel(kScreens[screen].name);
}

BENCHMARK(BM_PresentedFrame)
    ->ArgsProduct({{0, 1, 2}, {540, 1080}})
    ->ArgNames({"screen", "width"})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
    // The sessions go while SDL and the engine are still there.
    return runWithVideo(argc, argv, "bench_window_paths", [] {
        for (Captured& c : captures()) c.session.reset();
    });
}
