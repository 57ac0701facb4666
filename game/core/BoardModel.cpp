// The board's rules: codes and sums, fit tests, placing and clearing, barriers and erasers.
#include "core/BoardModel.h"

#include <algorithm>

#include "core/SquareCatalogue.h"

namespace {

constexpr int kSize = BoardModel::kSize;

int at(int row, int col) { return row * kSize + col; }

using Bits = unsigned __int128;

constexpr Bits bitAt(int position) { return static_cast<Bits>(1) << position; }

// A shape for the game-over test: its cells as offsets row x 10 + column from the anchor, and the
// anchors whose bounding box lies on the board, as two words (cells 0-63, then 64-99). Empty cells
// shifted down by a cell's offset line up on the anchors where that cell is empty; the anchors
// left after every cell are the fits. Every offset is below 64 (at most 4 rows and 4 columns), so
// a shift moves bits across the two words in one direction only.
struct ShapeBits {
    std::array<std::uint8_t, 9> offsets{};  // bytes, so that a shape takes 32 bytes of the table
    std::uint8_t cellCount = 0;
    std::uint64_t anchorsLow = 0;
    std::uint64_t anchorsHigh = 0;
};

// Built once at start from the catalogue's constant table (no guard to test on every call).
const std::array<ShapeBits, SquareCatalogue::kTypeCount> kShapeBits = [] {
    std::array<ShapeBits, SquareCatalogue::kTypeCount> out{};
    for (int t = 0; t < SquareCatalogue::kTypeCount; ++t) {
        const SquareShape& shape = SquareCatalogue::shape(t);
        ShapeBits& bits = out[static_cast<std::size_t>(t)];
        bits.cellCount = shape.cellCount;
        for (int k = 0; k < shape.cellCount; ++k) {
            bits.offsets[static_cast<std::size_t>(k)] = at(shape.cells[k].row, shape.cells[k].col);
        }
        Bits anchors = 0;
        for (int r = 0; r <= kSize - shape.boxRows; ++r) {
            for (int c = 0; c <= kSize - shape.boxCols; ++c) anchors |= bitAt(at(r, c));
        }
        bits.anchorsLow = static_cast<std::uint64_t>(anchors);
        bits.anchorsHigh = static_cast<std::uint64_t>(anchors >> 64);
    }
    return out;
}();

}  // namespace

BoardModel::BoardModel(int gameType) : gameType_(gameType) { erasers_.fill(kNoEraser); }

// ---- contents and sums ------------------------------------------------------------------------

void BoardModel::setCode(int position, int code) {
    if (position < 0 || position >= kCellCount) return;
    codes_[static_cast<std::size_t>(position)] = code;
    if (code != 0) {
        occupied_ |= bitAt(position);
    } else {
        occupied_ &= ~bitAt(position);
    }
}

void BoardModel::resetContentArray(int row, int col) {
    if (row >= 0) {
        if (row >= kSize) return;
        for (int j = 0; j < kSize; ++j) setCode(at(row, j), 0);
    } else if (col >= 0) {
        if (col >= kSize) return;
        for (int i = 0; i < kSize; ++i) setCode(at(i, col), 0);
    }
}

void BoardModel::resetSumArray() {
    for (int i = 0; i < kSize; ++i) {
        int rowSum = 0;
        int colSum = 0;
        for (int j = 0; j < kSize; ++j) {
            rowSum += code(i, j);
            colSum += code(j, i);
        }
        sums_[static_cast<std::size_t>(i)] = rowSum;
        sums_[static_cast<std::size_t>(kSize + i)] = colSum;
    }
}

// ---- fit tests --------------------------------------------------------------------------------

bool BoardModel::fits(int pieceType, int row, int col) const {
    if (!SquareCatalogue::isValidType(pieceType)) return false;
    const SquareShape& shape = SquareCatalogue::shape(pieceType);
    if (row < 0 || col < 0 || row > kSize - shape.boxRows || col > kSize - shape.boxCols) return false;
    for (int k = 0; k < shape.cellCount; ++k) {
        // Cell by cell: a filled cell and a barrier would cancel out in a sum.
        if (code(row + shape.cells[k].row, col + shape.cells[k].col) != 0) return false;
    }
    return true;
}

bool BoardModel::fitsAnywhere(int pieceType) const {
    // One unsigned comparison for both ends of the valid types.
    if (static_cast<unsigned>(pieceType) >= static_cast<unsigned>(SquareCatalogue::kTypeCount)) return false;
    // Every board that a game can reach has an empty cell, so the single cell always fits.
    if (pieceType == SquareCatalogue::kSingleCellType) return true;
    const ShapeBits& shape = kShapeBits[static_cast<std::size_t>(pieceType)];
    // Bits past the board are set in the empty words but never reach an anchor: every anchor plus
    // every offset stays on the board.
    const std::uint64_t emptyLow = ~static_cast<std::uint64_t>(occupied_);
    const std::uint64_t emptyHigh = ~static_cast<std::uint64_t>(occupied_ >> 64);
    const std::uint64_t emptyHighUp = emptyHigh << 1;
    std::uint64_t low = shape.anchorsLow;
    std::uint64_t high = shape.anchorsHigh;
    for (int k = 0; k < shape.cellCount; ++k) {
        const int offset = shape.offsets[static_cast<std::size_t>(k)];
        // emptyHighUp << (63 - offset) is emptyHigh << (64 - offset), and 0 for offset 0.
        low &= (emptyLow >> offset) | (emptyHighUp << (63 - offset));
        high &= emptyHigh >> offset;
    }
    return (low | high) != 0;
}

bool BoardModel::containBadCell(int pieceType, int row, int col) const {
    if (gameType_ != kDifficult || pieceType == SquareCatalogue::kSingleCellType) return false;
    const SquareShape& shape = SquareCatalogue::shape(pieceType);
    for (int k = 0; k < shape.cellCount; ++k) {
        const int r = row + shape.cells[k].row;
        const int c = col + shape.cells[k].col;
        if (onBoard(r, c) && code(r, c) == -1) return true;
    }
    return false;
}

// ---- placing and clearing ---------------------------------------------------------------------

void BoardModel::setContentArray(int pieceType, int row, int col) {
    if (!SquareCatalogue::isValidType(pieceType)) return;
    lastRow_ = row;
    lastCol_ = col;
    const SquareShape& shape = SquareCatalogue::shape(pieceType);
    for (int k = 0; k < shape.cellCount; ++k) {
        const int r = row + shape.cells[k].row;
        const int c = col + shape.cells[k].col;
        if (onBoard(r, c)) setCode(at(r, c), 1);
    }
    resetSumArray();
}

int BoardModel::checkToRemoveFullRowOrCol(int pieceType, int row, int col) {
    clearing_.rows.clear();
    clearing_.cols.clear();
    clearing_.crossCentres.clear();
    clearing_.spentErasers.reset();
    clearing_.emptied.reset();
    const SquareShape& shape = SquareCatalogue::shape(pieceType);
    // Only the lines of the piece's box can have been completed by it; the sums stay those of
    // the placement while the lines are emptied.
    for (int r = std::max(row, 0); r < row + shape.boxRows && r < kSize; ++r) {
        if (sums_[static_cast<std::size_t>(r)] == kSize) {
            clearing_.rows.push_back(r);
            resetContentArray(r, -1);
        }
    }
    for (int c = std::max(col, 0); c < col + shape.boxCols && c < kSize; ++c) {
        if (sums_[static_cast<std::size_t>(kSize + c)] == kSize) {
            clearing_.cols.push_back(c);
            resetContentArray(-1, c);
        }
    }
    if (clearing_.rows.empty() && clearing_.cols.empty()) return 0;

    clearing_.crossReward = 0;
    checkEffectCell();
    // Again, for the lines the erasers added.
    for (int r : clearing_.rows) {
        resetContentArray(r, -1);
        for (int j = 0; j < kSize; ++j) clearing_.emptied.set(static_cast<std::size_t>(at(r, j)));
    }
    for (int c : clearing_.cols) {
        resetContentArray(-1, c);
        for (int i = 0; i < kSize; ++i) clearing_.emptied.set(static_cast<std::size_t>(at(i, c)));
    }
    resetSumArray();
    return clearing_.lines();
}

bool BoardModel::previewPlacement(int pieceType, int row, int col, Clearing& out) const {
    if (!fits(pieceType, row, col)) return false;
    BoardModel after = *this;
    after.setContentArray(pieceType, row, col);
    after.checkToRemoveFullRowOrCol(pieceType, row, col);
    out = after.clearing_;
    return true;
}

void BoardModel::addToRemoveArray(int a, int b, int c, int listKind) {
    std::vector<int>* list = listKind == 0 ? &clearing_.rows : (listKind == 1 ? &clearing_.cols : nullptr);
    if (list == nullptr) return;
    for (int value : {a, b, c}) {
        if (!isInRemoveArray(value, *list)) list->push_back(value);
    }
}

bool BoardModel::isInRemoveArray(int value, const std::vector<int>& list) {
    return value == -1 || std::find(list.begin(), list.end(), value) != list.end();
}

// ---- barrier cells ----------------------------------------------------------------------------

void BoardModel::layBarriers(const Draw& draw, std::bitset<3>* destroyed) {
    for (std::size_t k = 0; k < badCells_.size(); ++k) {
        int position = draw(kCellCount);
        while (codes_[static_cast<std::size_t>(position)] == -1) position = draw(kCellCount);
        if (destroyed != nullptr) destroyed->set(k, codes_[static_cast<std::size_t>(position)] == 1);
        setCode(position, -1);
        badCells_[k] = position;
    }
    resetSumArray();
}

void BoardModel::addBadCell(const Draw& draw) { layBarriers(draw, nullptr); }

std::bitset<3> BoardModel::changeBadCellPosition(const Draw& draw) {
    std::bitset<3> destroyed;
    if (gameType_ != kDifficult) return destroyed;
    for (int position : badCells_) {
        if (codes_[static_cast<std::size_t>(position)] == -1) setCode(position, 0);
    }
    layBarriers(draw, &destroyed);
    return destroyed;
}

void BoardModel::setBadCells(const std::array<int, 3>& positions) {
    for (int position : badCells_) {
        if (codes_[static_cast<std::size_t>(position)] == -1) setCode(position, 0);
    }
    for (std::size_t k = 0; k < positions.size(); ++k) {
        badCells_[k] = positions[k];
        setCode(positions[k], -1);
    }
    resetSumArray();
}

// ---- eraser marks -----------------------------------------------------------------------------

void BoardModel::putEraser(int position, int kind) {
    if (position < 0 || position >= kCellCount) return;
    erasers_[static_cast<std::size_t>(position)] = static_cast<std::int8_t>(kind);
}

void BoardModel::removeEraser(int position) { putEraser(position, kNoEraser); }

int BoardModel::addEffect(const Draw& draw) {
    int position = draw(kCellCount);
    const int kind = draw(3);
    // Ends: the eraser that makes a row or column "taken" is itself a cell that stops the loop.
    while (codes_[static_cast<std::size_t>(position)] == 1 && !hasEraser(position) &&
           containSameEffectInRowOrCol(position / kSize, position % kSize, kind)) {
        position = draw(kCellCount);
    }
    putEraser(position, kind);
    return position;
}

bool BoardModel::containSameEffectInRowOrCol(int row, int col, int kind) const {
    if (kind == kRowEraser) {
        if (row < 0 || row >= kSize) return false;
        for (int j = 0; j < kSize; ++j) {
            if (eraserAt(at(row, j)) == kRowEraser) return true;
        }
    } else if (kind == kColEraser) {
        if (col < 0 || col >= kSize) return false;
        for (int i = 0; i < kSize; ++i) {
            if (eraserAt(at(i, col)) == kColEraser) return true;
        }
    }
    return false;
}

BoardModel::CellSet BoardModel::cellsTakenByEraser(int position) const {
    CellSet taken;
    if (position < 0 || position >= kCellCount) return taken;
    const int row = position / kSize;
    const int col = position % kSize;
    const int kind = eraserAt(position);
    for (int i = 0; i < kSize; ++i) {
        for (int j = 0; j < kSize; ++j) {
            const bool inReach = (kind == kRowEraser && i >= row - 1 && i <= row + 1) ||
                                 (kind == kColEraser && j >= col - 1 && j <= col + 1) ||
                                 (kind == kCrossEraser && i >= row - 2 && i <= row + 2 && j >= col - 2 && j <= col + 2);
            if (inReach) taken.set(static_cast<std::size_t>(at(i, j)));
        }
    }
    return taken;
}

// Lines of a row or column eraser: its own, then the lower neighbour, then the higher one;
// neighbours off the board are left out (-1 is skipped by the list).
void BoardModel::fireEraser(int row, int col, int kind) {
    if (kind == kRowEraser) {
        addToRemoveArray(row, row - 1, row + 1 < kSize ? row + 1 : -1, 0);
    } else if (kind == kColEraser) {
        addToRemoveArray(col, col - 1, col + 1 < kSize ? col + 1 : -1, 1);
    } else if (kind == kCrossEraser) {
        eraseCrossEffect(row, col);
    }
}

void BoardModel::checkEffectCell() {
    // The lists grow while they are walked, so walk them by index and re-read their size.
    for (std::size_t n = 0; n < clearing_.rows.size(); ++n) {
        const int row = clearing_.rows[n];
        for (int j = 0; j < kSize; ++j) {
            const int kind = eraserAt(at(row, j));
            if (kind == kNoEraser) continue;
            fireEraser(row, j, kind);
            if (kind != kCrossEraser) spendEraser(at(row, j));
        }
    }
    for (std::size_t n = 0; n < clearing_.cols.size(); ++n) {
        const int col = clearing_.cols[n];
        for (int i = 0; i < kSize; ++i) {
            const int kind = eraserAt(at(i, col));
            if (kind == kNoEraser) continue;
            if (kind == kRowEraser) needRecheck_ = clearing_.rows.empty();
            fireEraser(i, col, kind);
            if (kind != kCrossEraser) spendEraser(at(i, col));
            // Rows added here are scanned only by a re-run; it ends because every eraser it
            // finds loses its mark before anything recurses again.
            if (needRecheck_) checkEffectCell();
        }
    }
}

void BoardModel::spendEraser(int position) {
    removeEraser(position);
    clearing_.spentErasers.set(static_cast<std::size_t>(position));
}

void BoardModel::eraseCrossEffect(int row, int col) {
    for (int i = row - 2; i <= row + 2; ++i) {
        for (int j = col - 2; j <= col + 2; ++j) {
            if (!onBoard(i, j)) continue;
            ++clearing_.crossReward;
            const int position = at(i, j);
            const int kind = eraserAt(position);
            if (i == row && j == col && kind != kNoEraser) {
                // The centre lies in a cleared line or in the square of the cross that fired
                // it, and is emptied there.
                spendEraser(position);
                continue;
            }
            if (kind != kNoEraser) {
                fireEraser(i, j, kind);
                if (kind != kCrossEraser) spendEraser(position);
            }
            setCode(position, 0);
            clearing_.emptied.set(static_cast<std::size_t>(position));
        }
    }
    // After the crosses it set off, as its square is greyed after theirs.
    clearing_.crossCentres.push_back(at(row, col));
}
