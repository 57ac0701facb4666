// Speed of the fit search (fitsAnywhere) and of the game-over test over a tray on boards from
// empty to nearly full, in each game type, on the board model alone; where nothing fits, against
// a two-word bitboard reference on the same boards in the same run.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <iterator>
#include <random>
#include <vector>

#include "core/BoardModel.h"
#include "core/SquareCatalogue.h"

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
    state.counters["per_call"] =
        benchmark::Counter(static_cast<double>(b.pieces.size()),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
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
BENCHMARK(BM_IsGameOverSomethingFits)->ArgNames({"gameType", "fillPercent"})->ArgsProduct({{0, 1, 2}, {0, 50, 75, 90}});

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
    {checkerboard, {18, 0, 1}},  // rows and columns at sum 5: nothing skipped by the sums
    {checkerboard, {15, 16, 8}}, {diagonalThirds, {0, 1, 18}},  // runs of two empty cells everywhere
    {diagonalThirds, {6, 7, 2}}, {sparseRows, {0, 1, 6}},
    {gridThirds, {18, 18, 18}},  // one block in every 3 x 3 window, often the last cell read
};

// The same boards for the reference: the straightforward two-word bitboard test written here on
// its own. The empty cells are two 64-bit words (bit row x 10 + column: cells 0-63 in the low
// word, 64-99 in the high one); for each cell of a shape, both words are shifted down by the
// cell's offset and ANDed into the shape's anchors, and a piece fits where an anchor is left.
class BitboardReference {
public:
    explicit BitboardReference(const BoardModel& board) {
        std::uint64_t occupiedLow = 0;
        std::uint64_t occupiedHigh = 0;
        for (int p = 0; p < 100; ++p) {
            if (board.contentArray()[static_cast<std::size_t>(p)] == 0) continue;
            if (p < 64) {
                occupiedLow |= std::uint64_t{1} << p;
            } else {
                occupiedHigh |= std::uint64_t{1} << (p - 64);
            }
        }
        // Bits past the board count as empty but never reach an anchor: every anchor plus every
        // offset stays on the board.
        emptyLow_ = ~occupiedLow;
        emptyHigh_ = ~occupiedHigh;
        for (int t = 0; t < SquareCatalogue::kTypeCount; ++t) {
            const SquareShape& shape = SquareCatalogue::shape(t);
            Shape& out = shapes_[t];
            out.cellCount = shape.cellCount;
            for (int k = 0; k < shape.cellCount; ++k) {
                const SquareCell& cell = shape.cells[static_cast<std::size_t>(k)];
                out.offsets[k] = cell.row * 10 + cell.col;
            }
            for (int r = 0; r + shape.boxRows <= 10; ++r) {
                for (int c = 0; c + shape.boxCols <= 10; ++c) {
                    const int p = r * 10 + c;
                    if (p < 64) {
                        out.anchorsLow |= std::uint64_t{1} << p;
                    } else {
                        out.anchorsHigh |= std::uint64_t{1} << (p - 64);
                    }
                }
            }
        }
    }
    // Kept out of line, as the model's test is in its own library: both pay one call per piece.
    [[gnu::noinline]] bool fitsAnywhere(int type) const {
        if (type == 17) return true;
        const Shape& shape = shapes_[type];
        std::uint64_t low = shape.anchorsLow;
        std::uint64_t high = shape.anchorsHigh;
        for (int k = 0; k < shape.cellCount; ++k) {
            const int offset = shape.offsets[k];  // 0 to 44
            // (high << 1) << (63 - offset) is high << (64 - offset), and 0 for an offset of 0.
            low &= (emptyLow_ >> offset) | ((emptyHigh_ << 1) << (63 - offset));
            high &= emptyHigh_ >> offset;
        }
        return (low | high) != 0;
    }
    bool isGameOver(const std::vector<int>& types) const {
        for (int t : types) {
            if (fitsAnywhere(t)) return false;
        }
        return true;
    }

private:
    struct Shape {
        int offsets[9] = {};
        int cellCount = 0;
        std::uint64_t anchorsLow = 0;
        std::uint64_t anchorsHigh = 0;
    };
    std::uint64_t emptyLow_ = 0;
    std::uint64_t emptyHigh_ = 0;
    Shape shapes_[SquareCatalogue::kTypeCount];
};

using Clock = std::chrono::steady_clock;

// Nanoseconds per call of `test`, the best of five runs of 20,000 calls; the board is handed to
// the optimiser as changed before every call, so nothing is hoisted out of the loop.
template <class Board, class Test>
double nanosPerCall(Board& board, Test test) {
    constexpr int kCalls = 20000;
    double best = 1e18;
    for (int run = 0; run < 5; ++run) {
        bool over = false;
        const auto start = Clock::now();
        for (int i = 0; i < kCalls; ++i) {
            benchmark::DoNotOptimize(board);
            over = test(board);
            benchmark::DoNotOptimize(over);
        }
        best = std::min(best, std::chrono::duration<double, std::nano>(Clock::now() - start).count() / kCalls);
    }
    return best;
}

struct Timing {
    double model = 0;
    double reference = 0;
};

Timing timeBoth(Bench& b) {
    BitboardReference reference(b.board);
    Timing t;
    t.model = nanosPerCall(b, [](const Bench& x) { return x.isGameOver(); });
    t.reference = nanosPerCall(reference, [&b](const BitboardReference& r) { return r.isGameOver(b.pieces); });
    return t;
}

// The pattern boards of kNoFit, and a nearly full random board where no piece of three random
// non-single types fits.
void setUpNoFit(Bench& b, int board) {
    const NoFitCase& k = kNoFit[board];
    b.fillPattern(k.pattern);
    b.pieces = k.pieces;
}

void setUpRandomFull(Bench& b) {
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
        if (b.isGameOver()) return;
    }
}

// The game-over test on one board where nothing fits, with the bitboard reference on the same
// board in the same run: vs_bitboard is the model's time over the reference's.
void runNothingFits(benchmark::State& state, Bench& b) {
    bool over = false;
    for (auto _ : state) {
        over = b.isGameOver();
        benchmark::DoNotOptimize(over);
    }
    if (!over || !BitboardReference(b.board).isGameOver(b.pieces)) {
        state.SkipWithError("a piece fits on this board");
        return;
    }
    const Timing t = timeBoth(b);
    state.counters["model_ns"] = t.model;
    state.counters["bitboard_ns"] = t.reference;
    state.counters["vs_bitboard"] = t.model / t.reference;
}

void BM_IsGameOverNothingFits(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    setUpNoFit(b, static_cast<int>(state.range(1)));
    runNothingFits(state, b);
}
BENCHMARK(BM_IsGameOverNothingFits)->ArgNames({"gameType", "board"})->ArgsProduct({{0, 1, 2}, {0, 1, 2, 3, 4, 5}});

void BM_IsGameOverNothingFitsRandomFull(benchmark::State& state) {
    Bench b(static_cast<int>(state.range(0)));
    setUpRandomFull(b);
    runNothingFits(state, b);
}
BENCHMARK(BM_IsGameOverNothingFitsRandomFull)->ArgName("gameType")->DenseRange(0, 2);

// The worst case over every board above in every game type: the slowest game-over test of the
// model (worst_ns, to stay within 1000) over the slowest of the reference (worst_vs_bitboard, to
// stay within 1), and the largest ratio on any one board.
void BM_IsGameOverWorstCase(benchmark::State& state) {
    Timing worst;
    double largestRatio = 0;
    for (auto _ : state) {
        for (int gameType = 0; gameType < 3; ++gameType) {
            for (int board = 0; board <= static_cast<int>(std::size(kNoFit)); ++board) {
                Bench b(gameType);
                if (board < static_cast<int>(std::size(kNoFit))) {
                    setUpNoFit(b, board);
                } else {
                    setUpRandomFull(b);
                }
                const Timing t = timeBoth(b);
                worst.model = std::max(worst.model, t.model);
                worst.reference = std::max(worst.reference, t.reference);
                largestRatio = std::max(largestRatio, t.model / t.reference);
            }
        }
    }
    state.counters["worst_ns"] = worst.model;
    state.counters["bitboard_worst_ns"] = worst.reference;
    state.counters["worst_vs_bitboard"] = worst.model / worst.reference;
    state.counters["largest_board_ratio"] = largestRatio;
}
BENCHMARK(BM_IsGameOverWorstCase)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
