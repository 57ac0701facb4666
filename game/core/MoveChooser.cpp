// The two strategies of the move chooser over the piece catalogue's shapes.
#include "core/MoveChooser.h"

#include <algorithm>
#include <iterator>

#include "core/SquareCatalogue.h"

std::optional<MoveChooser::Move> MoveChooser::hintFor(const BoardModel& board, const std::vector<int>& trayTypes) {
    MoveChooser chooser(Strategy::Greedy, kHintSeed);
    return chooser.choose(board, trayTypes);
}

std::optional<MoveChooser::Strategy> MoveChooser::strategyNamed(const std::string& name) {
    if (name == "random") return Strategy::Random;
    if (name == "greedy") return Strategy::Greedy;
    return std::nullopt;
}

MoveChooser::MoveChooser(Strategy strategy, std::uint64_t seed) : strategy_(strategy), random_(seed) {}

int MoveChooser::isolatedEmptyCells(const BoardModel& board) {
    auto occupied = [&board](int r, int c) { return !BoardModel::onBoard(r, c) || board.code(r, c) != 0; };
    int count = 0;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            if (occupied(r, c)) continue;
            if (occupied(r - 1, c) && occupied(r + 1, c) && occupied(r, c - 1) && occupied(r, c + 1)) ++count;
        }
    }
    return count;
}

namespace {

// The board as 100 bits, bit row x 10 + column: the greedy search tries every legal move of
// three pieces, and masks make each try a handful of word operations.
using Bits = unsigned __int128;

constexpr Bits bit(int position) { return static_cast<Bits>(1) << position; }

constexpr Bits kAll = (static_cast<Bits>(1) << 100) - 1;

constexpr Bits rowMask(int row) { return static_cast<Bits>(0x3FF) << (row * 10); }

constexpr Bits colMask(int col) {
    Bits m = 0;
    for (int r = 0; r < 10; ++r) m |= bit(r * 10 + col);
    return m;
}

// Inlined into both builds of the search below: one processor instruction where the search is
// built for processors that have it, the compiler's portable count elsewhere.
[[gnu::always_inline]] inline int popcount(Bits b) {
    return __builtin_popcountll(static_cast<unsigned long long>(b)) +
           __builtin_popcountll(static_cast<unsigned long long>(b >> 64));
}

struct Masks {
    Bits shape[SquareCatalogue::kTypeCount] = {};
    // How many of the shape's cells lie in each row and column of its box.
    int rowCells[SquareCatalogue::kTypeCount][10] = {};
    int colCells[SquareCatalogue::kTypeCount][10] = {};
    Bits cols[10] = {};
    Bits notCol0 = 0, notCol9 = 0;
};

const Masks& masks() {
    static const Masks m = [] {
        Masks out;
        for (int t = 0; t < SquareCatalogue::kTypeCount; ++t) {
            const SquareShape& shape = SquareCatalogue::shape(t);
            for (int i = 0; i < shape.cellCount; ++i) {
                const SquareCell& cell = shape.cells[static_cast<std::size_t>(i)];
                out.shape[t] |= bit(cell.row * 10 + cell.col);
                ++out.rowCells[t][cell.row];
                ++out.colCells[t][cell.col];
            }
        }
        for (int c = 0; c < 10; ++c) out.cols[c] = colMask(c);
        out.notCol0 = kAll & ~out.cols[0];
        out.notCol9 = kAll & ~out.cols[9];
        return out;
    }();
    return m;
}

// Empty cells none of whose four neighbours is empty (the board's edge counts as occupied).
[[gnu::always_inline]] inline int isolated(Bits empty, const Masks& m) {
    const Bits emptyNeighbour =
        (empty >> 10) | ((empty << 10) & kAll) | ((empty >> 1) & m.notCol9) | ((empty << 1) & m.notCol0);
    return popcount(empty & ~emptyNeighbour);
}

}  // namespace

[[gnu::always_inline]] std::optional<MoveChooser::Move> MoveChooser::search(const BoardModel& board,
                                                                            const std::vector<int>& trayTypes) {
    const Masks& m = masks();
    const BoardModel::Codes& codes = board.contentArray();
    Bits filled = 0, occupied = 0;
    // A row or column is completed by a piece that brings exactly the cells it lacks: the
    // piece covers only empty cells, so a line holding a barrier can never come to that count.
    int rowLacks[10], colLacks[10];
    std::fill(std::begin(rowLacks), std::end(rowLacks), 10);
    std::fill(std::begin(colLacks), std::end(colLacks), 10);
    for (int p = 0; p < 100; ++p) {
        if (codes[static_cast<std::size_t>(p)] != 0) occupied |= bit(p);
        if (codes[static_cast<std::size_t>(p)] == 1) {
            filled |= bit(p);
            --rowLacks[p / 10];
            --colLacks[p % 10];
        }
    }
    const Bits barriers = occupied & ~filled;

    // Every legal move in slot, row, column order; greedy keeps only the best so far (lines
    // first, then holes), so a drop allocates nothing once the lists have grown. Equal moves
    // are drawn among evenly so that the bot does not always pile into the same corner.
    const bool greedy = strategy_ == Strategy::Greedy;
    candidates_.clear();
    int bestLines = -1, bestHoles = 0;
    for (std::size_t slot = 0; slot < trayTypes.size(); ++slot) {
        const int type = trayTypes[slot];
        if (!SquareCatalogue::isValidType(type)) continue;
        const SquareShape& shape = SquareCatalogue::shape(type);
        for (int row = 0; row + shape.boxRows <= 10; ++row) {
            for (int col = 0; col + shape.boxCols <= 10; ++col) {
                const Bits piece = m.shape[type] << (row * 10 + col);
                if ((piece & occupied) != 0) continue;
                const Move move{static_cast<int>(slot), row, col};
                if (!greedy) {
                    candidates_.push_back(move);
                    continue;
                }
                // Only the rows and columns of the piece's box can have been completed by it.
                Bits cleared = 0;
                int lines = 0;
                for (int k = 0; k < shape.boxRows; ++k) {
                    if (m.rowCells[type][k] != rowLacks[row + k]) continue;
                    cleared |= rowMask(row + k);
                    ++lines;
                }
                for (int k = 0; k < shape.boxCols; ++k) {
                    if (m.colCells[type][k] != colLacks[col + k]) continue;
                    cleared |= m.cols[col + k];
                    ++lines;
                }
                // A move clearing fewer lines than the best so far loses whatever its holes.
                if (lines < bestLines) continue;
                const Bits after = filled | piece;
                const int holes = isolated(kAll & ~((after & ~cleared) | barriers), m);
                if (lines > bestLines || holes < bestHoles) {
                    candidates_.clear();
                    bestLines = lines;
                    bestHoles = holes;
                }
                if (lines == bestLines && holes == bestHoles) candidates_.push_back(move);
            }
        }
    }
    if (candidates_.empty()) return std::nullopt;
    std::uniform_int_distribution<std::size_t> pick(0, candidates_.size() - 1);
    return candidates_[pick(random_)];
}

// The package runs on every x86-64 processor, and the first ones have no bit-count instruction:
// the search is built twice, and the processor's own count is used where it has one.
#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("popcnt"))) std::optional<MoveChooser::Move> MoveChooser::searchCountingInHardware(
    const BoardModel& board, const std::vector<int>& trayTypes) {
    return search(board, trayTypes);
}

std::optional<MoveChooser::Move> MoveChooser::choose(const BoardModel& board, const std::vector<int>& trayTypes) {
    static const bool hardwareCount = __builtin_cpu_supports("popcnt");
    return hardwareCount ? searchCountingInHardware(board, trayTypes) : search(board, trayTypes);
}
#else
std::optional<MoveChooser::Move> MoveChooser::choose(const BoardModel& board, const std::vector<int>& trayTypes) {
    return search(board, trayTypes);
}
#endif
