// Working out the landing preview from the drop's own target cell and verdict and the board.
#include "play/LandingPreview.h"

#include <vector>

#include "core/BoardModel.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareCatalogue.h"
#include "engine/base/Geometry.h"
#include "play/DropRules.h"

namespace {

// The board positions of a piece's cells with its anchor on (row, col), off-board ones left out.
std::vector<int> cellsOnBoard(int pieceType, int row, int col) {
    std::vector<int> cells;
    const SquareShape& shape = SquareCatalogue::shape(pieceType);
    for (int k = 0; k < shape.cellCount; ++k) {
        const int r = row + shape.cells[static_cast<std::size_t>(k)].row;
        const int c = col + shape.cells[static_cast<std::size_t>(k)].col;
        if (BoardModel::onBoard(r, c)) cells.push_back(r * 10 + c);
    }
    return cells;
}

}  // namespace

LandingPreview LandingPreview::of(const DropRules& rules, const Square& piece, float cornerX, float cornerY) {
    const DropTarget target = rules.dropTargetAt(engine::Vec2(cornerX, cornerY));
    if (target.kind == DropTarget::Kind::Cell && rules.board()) return at(rules, piece, target.row, target.col);
    LandingPreview preview;
    preview.held = true;
    preview.pieceType = piece.type;
    // A drop refused before the fit test still shows where it was aimed, with forgiving edges.
    if (rules.isForgiving() && target.aimed) preview.cells = cellsOnBoard(piece.type, target.row, target.col);
    return preview;
}

LandingPreview LandingPreview::at(const DropRules& rules, const Square& piece, int row, int col) {
    LandingPreview preview;
    preview.held = true;
    preview.pieceType = piece.type;
    if (!rules.board()) return preview;
    preview.onBoard = true;
    preview.row = row;
    preview.col = col;
    preview.fits = rules.judgeDrop(&piece, row, col) == DropVerdict::Fits;
    preview.cells = cellsOnBoard(piece.type, row, col);
    if (!preview.fits) return preview;

    // A line is complete when its sum with the piece's cells reaches 10, as the clearing tests.
    const BoardModel& board = rules.board()->model();
    int perRow[10] = {}, perCol[10] = {};
    for (int position : preview.cells) {
        ++perRow[position / 10];
        ++perCol[position % 10];
    }
    for (int i = 0; i < 10; ++i) {
        const std::size_t line = static_cast<std::size_t>(i);
        if (perRow[i] > 0 && board.sumArray()[line] + perRow[i] == 10) preview.completedRows.set(line);
        if (perCol[i] > 0 && board.sumArray()[10 + line] + perCol[i] == 10) preview.completedCols.set(line);
    }
    // The board's own clearing on a copy: the full lines, then what the erasers add and take.
    BoardModel::Clearing clearing;
    if (!board.previewPlacement(piece.type, row, col, clearing)) return preview;
    preview.rows = clearing.rows;
    preview.cols = clearing.cols;
    preview.taken = clearing.emptied;
    for (int p = 0; p < 100; ++p) {
        if (preview.completedRows.test(static_cast<std::size_t>(p / 10)) ||
            preview.completedCols.test(static_cast<std::size_t>(p % 10))) {
            preview.taken.reset(static_cast<std::size_t>(p));
        }
    }
    return preview;
}
