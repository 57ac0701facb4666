// The cost of the player aids on a drag: one move of the held piece to another cell, with the
// landing preview, the lines it would clear and the aid sprites brought up to date, against the
// plain fit test of the same piece at the same cells measured in the same run.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "PlayScreenBench.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "engine/host/HeadlessHost.h"
#include "play/GameViewScene.h"
#include "play/PlayerAids.h"
#include "tests/support/PlaySetUp.h"

namespace {

using Clock = std::chrono::steady_clock;

// A Normal play screen with the aids on, rows 0 to 2 full but for columns 4 to 6 (the square of
// nine completes all three there) and a scatter above, and the tray's square of nine held.
class HeldPiece {
public:
    HeldPiece() {
        PlayerAids::setOnByDefault(true);
        play_ = benchplay::startPlayScreen(host_);

        ContentView* board = PlaySetUp::board(*play_);
        for (int p = 0; p < 100; ++p) {
            const int row = p / 10, col = p % 10;
            const bool filled = row < 3 ? (col < 4 || col > 6) : (row * 7 + col * 3) % 11 == 0;
            board->model().setCode(static_cast<std::size_t>(p), filled ? 1 : 0);
        }
        board->model().resetSumArray();
        play_->aids().boardChanged();
        Square* nine = Square::create();
        nine->createRandomSquare(18);
        nine->type = 18;
        SquareSourceBar* tray = PlaySetUp::tray(*play_);
        tray->addChild(nine);
        tray->squares.emplace_back(nine);
        PlaySetUp::hold(*play_, static_cast<int>(tray->squares.size()) - 1, nine);
        nine_ = nine;
        nine->setIgnoreAnchorPointForPosition(false);
        nine->setAnchorPoint(engine::Vec2(0, 0));
        nine->setScale(GameViewScene::kDragScale);
        host_->takeLog();
    }
    ~HeldPiece() { PlayerAids::setOnByDefault(false); }

    // The held piece's corner over cell n of the 100 (a move as the drag makes it), and the aids
    // following it.
    void moveTo(int n) {
        const engine::Vec2 origin = play_->board()->getPosition();
        nine_->setPosition(origin.x + static_cast<float>((n % 10) * 88 + 10),
                           origin.y + static_cast<float>((n / 10) * 88 + 10));
        play_->aids().followHeldPiece();
    }
    bool fitTest(int n) const { return play_->couldPlaceInContentViewInPosition(play_->heldPiece(), n / 10, n % 10); }
    const LandingPreview& preview() const { return play_->aids().preview(); }

private:
    std::unique_ptr<engine::HeadlessHost> host_;
    GameViewScene* play_ = nullptr;
    Square* nine_ = nullptr;  // the held piece, a child of the tray
};

// Each iteration moves the piece over all 100 cells in turn, so that every move lands on a new
// cell and the whole preview is worked out again; the time is per move (preview_us), and the
// plain fit test over the same cells is timed alongside (fit_test_ns, preview_vs_fit_test).
void BM_PreviewOnAMove(benchmark::State& state) {
    HeldPiece held;
    double previewSeconds = 0, fitSeconds = 0;
    long fits = 0, lines = 0, moves = 0, agree = 0;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        for (int n = 0; n < 100; ++n) {
            held.moveTo(n);
            lines += static_cast<long>(held.preview().rows.size() + held.preview().cols.size());
            fits += held.preview().fits ? 1 : 0;
        }
        const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
        const Clock::time_point fitStart = Clock::now();
        for (int n = 0; n < 100; ++n) agree += held.fitTest(n) ? 1 : 0;
        fitSeconds += std::chrono::duration<double>(Clock::now() - fitStart).count();
        previewSeconds += seconds;
        moves += 100;
        state.SetIterationTime(seconds / 100);
    }
    if (agree != fits) state.SkipWithError("the preview and the fit test disagree");
    state.counters["preview_us"] = previewSeconds / static_cast<double>(moves) * 1e6;
    state.counters["fit_test_ns"] = fitSeconds / static_cast<double>(moves) * 1e9;
    state.counters["preview_vs_fit_test"] = previewSeconds / fitSeconds;
    state.counters["fitting_share"] = static_cast<double>(fits) / static_cast<double>(moves);
    state.counters["lines_per_move"] = static_cast<double>(lines) / static_cast<double>(moves);
}

// A move within the same cell (most frames of a drag): the aids see nothing changed.
void BM_PreviewOnAMoveWithinACell(benchmark::State& state) {
    HeldPiece held;
    held.moveTo(33);
    for (auto _ : state) held.moveTo(33);
}

}  // namespace

BENCHMARK(BM_PreviewOnAMove)->UseManualTime()->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PreviewOnAMoveWithinACell)->Unit(benchmark::kNanosecond);

BENCHMARK_MAIN();
