// Speed of the fit search (fitsAnywhere) and of the game-over test over a tray on boards from
// empty to nearly full, in each game type, on the board model alone.
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "core/BoardModel.h"

namespace {

// A board model of the game type and the piece types of a tray, for the life of one benchmark.
struct Bench {
    explicit Bench(int gameType) : board(gameType) {
        // Barriers where a Difficult board could have them.
        if (gameType == BoardModel::kDifficult) board.setBadCells({23, 47, 81});
    }
    // Fills the cells that are not barriers at random to the given percentage; a full line is
    // opened again at one cell, as a placement would have cleared it.
    void fillRandom(int percent, unsigned seed) {
        std::mt19937 rng(seed);
        for (int p = 0; p < 100; ++p) {
            if (board.contentArray()[p] != -1) board.setCode(p, static_cast<int>(rng() % 100) < percent ? 1 : 0);
        }
        openFullLines(rng);
    }
    void fillPattern(bool (*filled)(int row, int col)) {
        for (int p = 0; p < 100; ++p) {
            if (board.contentArray()[p] != -1) board.setCode(p, filled(p / 10, p % 10) ? 1 : 0);
        }
        std::mt19937 rng(1);
        openFullLines(rng);
    }
    void openFullLines(std::mt19937& rng) {
        board.resetSumArray();
        for (int i = 0; i < 10; ++i) {
            if (board.sumArray()[i] == 10) board.setCode(i * 10 + static_cast<int>(rng() % 10), 0);
            board.resetSumArray();
            if (board.sumArray()[10 + i] == 10) board.setCode(static_cast<int>(rng() % 10) * 10 + i, 0);
            board.resetSumArray();
        }
    }
    // The game-over test over the tray: no type of it fits anywhere.
    bool isGameOver() const {
        for (int t : pieces) {
            if (board.fitsAnywhere(t)) return false;
        }
        return true;
    }
    BoardModel board;
    std::vector<int> pieces;
};

// Every type on one board per iteration: counter per_call is the time of one fitsAnywhere.
void BM_HaveSpaceToPlace(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    b.fillRandom(static_cast<int>(state.range(1)), 42);
    b.pieces = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18};
    int fits = 0;
    for (auto _ : state) {
        for (int t : b.pieces) fits += b.board.fitsAnywhere(t);
        benchmark::DoNotOptimize(fits);
    }
    state.counters["per_call"] = benchmark::Counter(static_cast<double>(b.pieces.size()),
                                                    benchmark::Counter::kIsIterationInvariantRate |
                                                        benchmark::Counter::kInvert);
    state.counters["fitting_types"] = static_cast<double>(fits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HaveSpaceToPlace)
    ->ArgNames({"gameType", "fillPercent"})
    ->ArgsProduct({{0, 1, 2}, {0, 25, 50, 75, 90, 97}});

// Three pieces of a tray on boards where the first fitting piece ends the search early or late.
void BM_IsGameOverSomethingFits(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    b.fillRandom(static_cast<int>(state.range(1)), 7);
    b.pieces = {18, 0, 1};
    bool over = false;
    for (auto _ : state) {
        over = b.isGameOver();
        benchmark::DoNotOptimize(over);
    }
    state.counters["game_over"] = over;
}
BENCHMARK(BM_IsGameOverSomethingFits)
    ->ArgNames({"gameType", "fillPercent"})
    ->ArgsProduct({{0, 1, 2}, {0, 50, 75, 90}});

bool checkerboard(int r, int c) { return (r + c) % 2 == 0; }
bool diagonalThirds(int r, int c) { return (r + c) % 3 == 0; }
bool sparseRows(int r, int c) { return (c % 4 == r % 4) || (c + r) % 5 == 0; }
bool gridThirds(int r, int c) { return r % 3 == 2 && c % 3 == 2; }

struct NoFitCase {
    bool (*pattern)(int, int);
    std::vector<int> pieces;
};
// Boards on which none of the three pieces fits: the search visits every anchor not skipped.
const NoFitCase kNoFit[] = {
    {checkerboard, {18, 0, 1}},     // rows and columns at sum 5: nothing skipped by the sums
    {checkerboard, {15, 16, 8}},
    {diagonalThirds, {0, 1, 18}},   // runs of two empty cells everywhere
    {diagonalThirds, {6, 7, 2}},
    {sparseRows, {0, 1, 6}},
    {gridThirds, {18, 18, 18}},     // one block in every 3 x 3 window, often the last cell read
};

void BM_IsGameOverNothingFits(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    const NoFitCase& k = kNoFit[state.range(1)];
    b.fillPattern(k.pattern);
    b.pieces = k.pieces;
    bool over = false;
    for (auto _ : state) {
        over = b.isGameOver();
        benchmark::DoNotOptimize(over);
    }
    if (!over) state.SkipWithError("a piece fits on this board");
    state.counters["game_over"] = over;
}
BENCHMARK(BM_IsGameOverNothingFits)
    ->ArgNames({"gameType", "board"})
    ->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4, 5}});

// A nearly full random board where no piece of three random non-single types fits.
void BM_IsGameOverNothingFitsRandomFull(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    std::mt19937 rng(99);
    for (unsigned seed = 1;; ++seed) {
        b.fillRandom(85, seed);
        std::vector<int> types;
        for (int draw = 0; draw < 200 && types.size() < 3; ++draw) {
            const int t = static_cast<int>(rng() % 19);
            if (t != 17 && !b.board.fitsAnywhere(t)) types.push_back(t);
        }
        if (types.size() < 3) continue;
        b.pieces = types;
        if (b.isGameOver()) break;
    }
    bool over = false;
    for (auto _ : state) {
        over = b.isGameOver();
        benchmark::DoNotOptimize(over);
    }
    state.counters["game_over"] = over;
}
BENCHMARK(BM_IsGameOverNothingFitsRandomFull)->ArgName("gameType")->DenseRange(0, 2);

}  // namespace

BENCHMARK_MAIN();
