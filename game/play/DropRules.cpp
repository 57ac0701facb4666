// The drop's mapping of a corner to a board cell, and its verdict on a drop there.
#include "play/DropRules.h"

#include <cmath>

#include "core/BoardGeometry.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareCatalogue.h"

using BoardGeometry::kCellPitch;
using BoardGeometry::kEdgeTolerance;
using BoardGeometry::kMapStep;
using BoardGeometry::kRoundThreshold;

int DropRules::mapToIndex(float v) {
    const int n = static_cast<int>(v);
    return n / kMapStep + (n % kMapStep > kRoundThreshold ? 1 : 0);
}

int DropRules::nearestIndex(float v) { return static_cast<int>(std::floor(v / kCellPitch + 0.5f)); }

DropTarget DropRules::dropTargetAt(const engine::Vec2& corner) const {
    if (!board_) return {DropTarget::Kind::OffBoard, 0, 0, false};
    return isForgiving() ? forgivingTargetAt(corner) : classicTargetAt(corner);
}

// The piece's cells are drawn at the pitch, so the nearest cell to its corner is where it shows:
// an overshoot of less than half a cell past any edge rounds back onto the board by itself.
DropTarget DropRules::forgivingTargetAt(const engine::Vec2& corner) const {
    const engine::Vec2 L = board_->convertToNodeSpace(corner);
    DropTarget target{DropTarget::Kind::Cell, nearestIndex(L.y), nearestIndex(L.x)};
    if (target.row >= 0 && target.col >= 0 && target.row < BoardGeometry::kSize && target.col < BoardGeometry::kSize)
        return target;
    // A corner on the board that rounds past 9 is put back without a line, as the game does.
    const bool cornerOnBoard = board_->getBoundingBox().containsPoint(corner);
    target.kind = cornerOnBoard && target.row >= 0 && target.col >= 0 ? DropTarget::Kind::PastTheEdge
                                                                      : DropTarget::Kind::OffBoard;
    return target;
}

DropTarget DropRules::classicTargetAt(const engine::Vec2& corner) const {
    const engine::Rect R = board_->getBoundingBox();
    const engine::Vec2 L = board_->convertToNodeSpace(corner);
    DropTarget target{DropTarget::Kind::Cell, 0, 0};
    if (R.containsPoint(corner)) {
        target.row = mapToIndex(L.y);
        target.col = mapToIndex(L.x);
    } else if (corner.y < R.getMinY()) {
        if (!R.containsPoint(engine::Vec2(corner.x, corner.y + kEdgeTolerance)))
            return {DropTarget::Kind::OffBoard, 0, 0, false};
        target.col = mapToIndex(L.x);
    } else if (corner.x < R.getMinX()) {
        if (!R.containsPoint(engine::Vec2(corner.x + kEdgeTolerance, corner.y)))
            return {DropTarget::Kind::OffBoard, 0, 0, false};
        target.row = mapToIndex(L.y);
    } else {
        return {DropTarget::Kind::OffBoard, 0, 0, false};
    }
    if (target.row >= BoardGeometry::kSize || target.col >= BoardGeometry::kSize)
        target.kind = DropTarget::Kind::PastTheEdge;
    return target;
}

DropVerdict DropRules::judgeDrop(const Square* square, int row, int col) const {
    if (!square || !board_) return DropVerdict::NoSpace;
    // A key cell above the top row is left to the fit test, which then fails.
    const SquareCell key = SquareCatalogue::keyCell(square->type);
    const int keyRow = row + key.row;
    const int keyCol = col + key.col;
    if (keyRow < BoardGeometry::kSize && !board_->isCellEmpty(keyRow, keyCol)) return DropVerdict::KeyCellTaken;
    return couldPlace(square, row, col) ? DropVerdict::Fits : DropVerdict::NoSpace;
}

bool DropRules::couldPlace(const Square* square, int row, int col) const {
    if (!square || !board_) return false;
    if (square->type == SquareCatalogue::kSingleCellType) return true;
    return board_->fits(square->type, row, col);
}
