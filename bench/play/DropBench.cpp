// The cost of one whole drop on the real play screen: touch down on a tray piece, move it over the
// board, let go; the piece is placed, completes a row that is cleared, and the points are stored
// and start counting up. Each touch phase is one frame of the headless host.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "PlayScreenBench.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "engine/host/HeadlessHost.h"
#include "play/GameViewScene.h"
#include "tests/support/PlaySetUp.h"

namespace {

class PlayScreen {
public:
    explicit PlayScreen(bool drawing) { play_ = benchplay::startPlayScreen(host_, drawing); }

    // Row 0 full but for its first cell, everything else empty, and a single cell in slot 0.
    void prepare() {
        BoardModel& board = PlaySetUp::board(*play_)->model();
        for (int i = 0; i < 100; ++i) board.setCode(i, i >= 1 && i < 10 ? 1 : 0);
        board.resetSumArray();
        SquareSourceBar* tray = PlaySetUp::tray(*play_);
        for (auto& square : tray->squares) square->removeFromParentAndCleanup(true);
        tray->squares.clear();
        for (int slot = 0; slot < 3; ++slot) {
            Square* square = Square::create();
            square->createRandomSquare(17);
            square->type = 17;
            const engine::Vec2 position(198 + 320.0f * static_cast<float>(slot), 274);
            square->setPosition(position);
            square->homePosition = position;
            square->setTag(slot);
            tray->addChild(square);
            tray->squares.emplace_back(square);
        }
        host_->takeLog();
        host_->takeAudio();
    }

    // Touch down on the piece, drag its corner onto cell (0, 0), let go: three frames.
    void drop() {
        const engine::Vec2 corner = play_->board()->getPosition();
        const engine::Vec2 finger(corner.x + 44, corner.y - GameViewScene::kLiftHeight);
        host_->touchDown(engine::Vec2(220, 296));
        host_->touchMove(finger);
        host_->touchUp(finger);
    }

    // The drop landed and cleared row 0.
    bool cleared() const {
        const BoardModel& board = PlaySetUp::board(*play_)->model();
        for (int c = 0; c < 10; ++c) {
            if (board.code(0, c) != 0) return false;
        }
        return play_->tray()->squares.size() == 2;
    }

private:
    std::unique_ptr<engine::HeadlessHost> host_;
    GameViewScene* play_ = nullptr;
};

void wholeDrop(benchmark::State& state, bool drawing) {
    PlayScreen screen(drawing);
    std::int64_t misses = 0;
    for (auto _ : state) {
        state.PauseTiming();
        screen.prepare();
        state.ResumeTiming();
        screen.drop();
        state.PauseTiming();
        misses += screen.cleared() ? 0 : 1;
        state.ResumeTiming();
    }
    if (misses > 0) state.SkipWithError("a drop did not land and clear its row");
    state.counters["drops"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_WholeDrop(benchmark::State& state) { wholeDrop(state, false); }
void BM_WholeDropDrawingEveryFrame(benchmark::State& state) { wholeDrop(state, true); }

}  // namespace

BENCHMARK(BM_WholeDrop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WholeDropDrawingEveryFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
