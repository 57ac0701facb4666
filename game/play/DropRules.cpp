// The drop's mapping of a corner to a board cell, and its verdict on a drop there.
#include "play/DropRules.h"

#include "core/BoardGeometry.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareCatalogue.h"

using BoardGeometry::kEdgeTolerance;
using BoardGeometry::kMapStep;
using BoardGeometry::kRoundThreshold;

int DropRules::mapToIndex(float v) {
    const int n = static_cast<int>(v);
    return n / kMapStep + (n % kMapStep > kRoundThreshold ? 1 : 0);
}

DropTarget DropRules::dropTargetAt(const engine::Vec2& corner) const {
    if (!board_) return {DropTarget::Kind::OffBoard, 0, 0};
    const engine::Rect R = board_->getBoundingBox();
    const engine::Vec2 L = board_->convertToNodeSpace(corner);
    DropTarget target{DropTarget::Kind::Cell, 0, 0};
    if (R.containsPoint(corner)) {
        target.row = mapToIndex(L.y);
        target.col = mapToIndex(L.x);
    } else if (corner.y < R.getMinY()) {
        if (!R.containsPoint(engine::Vec2(corner.x, corner.y + kEdgeTolerance)))
            return {DropTarget::Kind::OffBoard, 0, 0};
        target.col = mapToIndex(L.x);
    } else if (corner.x < R.getMinX()) {
        if (!R.containsPoint(engine::Vec2(corner.x + kEdgeTolerance, corner.y)))
            return {DropTarget::Kind::OffBoard, 0, 0};
        target.row = mapToIndex(L.y);
    } else {
        return {DropTarget::Kind::OffBoard, 0, 0};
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
