// A minute of the real game in a 1080 x 1920 window, frame by frame: the menu idling, the
// settings opened and closed, then a game played by dragging pieces the way a finger does (the
// bot's greedy choice, each drag a dozen frames), replayed when it ends. Every frame is the
// game's own update and the window's drawing and presenting, waited for; the figures are the
// slowest frame, the 99th percentile and the frames over 33 ms (all, and those that sent no
// picture to the card), on the graphics card and (the reference, the same frames in the same
// run) with our rasteriser. Virtual time: the same frames every run. Needs a display
// (scripts/bench runs it inside Xvfb, Mesa's software OpenGL).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bench/render/VideoBenchMain.h"
#include "core/ContentView.h"
#include "core/MoveChooser.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "play/GameViewScene.h"
#include "tools/runner/GameSession.h"

namespace {

constexpr int kWidth = 1080;
constexpr int kHeight = 1920;
constexpr double kSessionSeconds = 60;
constexpr int kDragFrames = 12;
constexpr int kLookFrames = 16;  // between drops, as a player looks at the board
constexpr double kTooSlow = 0.033;

struct Figures {
    std::vector<double> frames;   // seconds each
    long slowWithoutUploads = 0;  // frames over 33 ms that sent no picture to the card
    double drawCalls = 0;         // summed over the frames that drew
    double textureSwitches = 0;
    int drawn = 0;

    double percentile(double p) const {
        std::vector<double> sorted = frames;
        std::sort(sorted.begin(), sorted.end());
        if (sorted.empty()) return 0;
        const auto at = static_cast<std::size_t>(p * static_cast<double>(sorted.size() - 1));
        return sorted[at];
    }
    double slowest() const { return frames.empty() ? 0 : *std::max_element(frames.begin(), frames.end()); }
    long over(double limit) const {
        return std::count_if(frames.begin(), frames.end(), [limit](double f) { return f > limit; });
    }
};

// The session against one window renderer: each call of `frame` runs one frame and times it.
class TimedSession {
public:
    TimedSession(engine::Renderer& renderer, SDL_Renderer* sdl) : renderer_(renderer), sdl_(sdl) {
        runner::GameSession::Options options;
        options.java = false;
        session_ = std::make_unique<runner::GameSession>(options);
    }

    Figures run() {
        session_->launch();
        engine::Director::getInstance()->setRenderer(&renderer_);
        steps(4 * 40);
        tap("clickSetBtn");
        steps(2 * 40);
        tap("closeBtn");
        steps(40);
        tap("normalBtn");
        tap("playBtn");
        MoveChooser chooser(MoveChooser::Strategy::Greedy, 7);
        while (session_->virtualTime() < kSessionSeconds) {
            GameViewScene* play = session_->playLayer();
            if (!play || !play->board() || !play->tray()) break;
            if (play->isGameOverShown()) {
                steps(40);
                tap("replayBtn");
                steps(20);
                continue;
            }
            std::vector<int> types;
            for (const auto& piece : play->tray()->squares) types.push_back(piece->type);
            const auto move = chooser.choose(play->board()->model(), types);
            engine::Vec2 down, up;
            if (!move || !session_->placeTouches(move->slot, move->row, move->col, down, up)) {
                steps(kLookFrames);
                continue;
            }
            drag(down, up);
            steps(kLookFrames);
        }
        engine::Director::getInstance()->setRenderer(nullptr);
        return figures_;
    }

private:
    // A tap is two frames (the touch going down, then up), each timed on its own.
    void tap(const std::string& name) {
        engine::Vec2 at;
        if (!session_->pressPoint(name, at)) return;
        timed([&] { session_->host().touchDown(at); });
        timed([&] { session_->host().touchUp(at); });
    }

    void drag(const engine::Vec2& down, const engine::Vec2& up) {
        timed([&] { session_->host().touchDown(down); });
        for (int i = 1; i <= kDragFrames; ++i) {
            const float t = static_cast<float>(i) / kDragFrames;
            const engine::Vec2 at(down.x + (up.x - down.x) * t, down.y + (up.y - down.y) * t);
            timed([&] { session_->host().touchMove(at); });
        }
        timed([&] { session_->host().touchUp(up); });
    }

    void steps(int count) {
        for (int i = 0; i < count; ++i) timed([this] { session_->host().step(); });
    }

    // Times what the step runs (one frame) until the window has it.
    void timed(const std::function<void()>& step) {
        const auto t0 = std::chrono::steady_clock::now();
        step();
        Uint32 pixel = 0;
        const SDL_Rect one{0, 0, 1, 1};
        SDL_RenderReadPixels(sdl_, &one, SDL_PIXELFORMAT_RGBA32, &pixel, 4);
        figures_.frames.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        const engine::FrameStats stats = renderer_.lastFrameStats();
        if (figures_.frames.back() > kTooSlow && stats.uploads == 0) {
            ++figures_.slowWithoutUploads;
        }
        if (renderer_.drewLastFrame()) {
            figures_.drawCalls += stats.drawCalls;
            figures_.textureSwitches += stats.textureSwitches;
            ++figures_.drawn;
        }
    }

    engine::Renderer& renderer_;
    SDL_Renderer* sdl_;
    std::unique_ptr<runner::GameSession> session_;
    Figures figures_;
};

Figures playSession(engine::WindowDrawing drawing, bool& onCard) {
    SDL_Window* window = SDL_CreateWindow("session", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
    if (!window) return {};
    Figures figures;
    {
        std::unique_ptr<engine::Renderer> renderer = engine::Renderer::createForWindow(window, drawing);
        onCard = renderer && std::string(renderer->pathName()) == "graphics card";
        if (renderer) {
            TimedSession session(*renderer, SDL_GetRenderer(window));
            figures = session.run();
        }
    }
    SDL_DestroyWindow(window);
    return figures;
}

// Manual time is the graphics card's 99th percentile frame; the rasteriser's session is the
// reference (`p99_vs_software` is the card's 99th percentile over the rasteriser's).
void BM_MinuteOfPlayAt1080(benchmark::State& state) {
    for (auto _ : state) {
        bool onCard = false, unused = false;
        const Figures card = playSession(engine::WindowDrawing::Best, onCard);
        if (!onCard) {
            state.SkipWithError("no accelerated renderer: run inside Xvfb with Mesa");
            return;
        }
        const Figures software = playSession(engine::WindowDrawing::Software, unused);
        state.SetIterationTime(card.percentile(0.99));
        state.counters["frames"] = static_cast<double>(card.frames.size());
        state.counters["slowest_ms"] = card.slowest() * 1000;
        state.counters["p99_ms"] = card.percentile(0.99) * 1000;
        state.counters["median_ms"] = card.percentile(0.5) * 1000;
        state.counters["over_33ms"] = static_cast<double>(card.over(kTooSlow));
        // A new screen's pictures go to the card (decoded on the way) in its first frames; the
        // rest send none.
        state.counters["over_33ms_sending_nothing"] = static_cast<double>(card.slowWithoutUploads);
        state.counters["draw_calls"] = card.drawn ? card.drawCalls / card.drawn : 0;
        state.counters["texture_switches"] = card.drawn ? card.textureSwitches / card.drawn : 0;
        state.counters["software_slowest_ms"] = software.slowest() * 1000;
        state.counters["software_p99_ms"] = software.percentile(0.99) * 1000;
        state.counters["software_over_33ms"] = static_cast<double>(software.over(kTooSlow));
        const double reference = software.percentile(0.99);
        state.counters["p99_vs_software"] = reference > 0 ? card.percentile(0.99) / reference : 0;
    }
}

BENCHMARK(BM_MinuteOfPlayAt1080)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    return runWithVideo(argc, argv, "bench_session", [] {});
}
