// The keyboard cursor's touches.
#include "engine/host/KeyboardCursor.h"

#include <algorithm>
#include <utility>

namespace engine {

KeyboardCursor::KeyboardCursor(std::shared_ptr<KeyboardPlayBoard> board, TouchSink sink)
    : board_(std::move(board)), sink_(std::move(sink)) {}

// Answers for the cursor's present cell, so the points are stale once row_ or col_ changes;
// callers ask again each time.
bool KeyboardCursor::touchesFor(int slot, Vec2& down, Vec2& up) const {
    return board_ && board_->touchesToPlace(slot, row_, col_, down, up);
}

bool KeyboardCursor::pick(int slot) {
    if (slot < 0 || slot >= kSlots) return false;
    Vec2 down, up;
    if (!touchesFor(slot, down, up)) return false;
    // Picking the held slot again succeeds without a second Began.
    if (held_ == slot) return true;
    if (held_) {
        putBack();
        // Putting the other piece back may have moved the tray; ask again.
        if (!touchesFor(slot, down, up)) return false;
    }
    sink_(Phase::Began, down);
    sink_(Phase::Moved, up);
    held_ = slot;
    down_ = down;
    return true;
}

bool KeyboardCursor::pickNext() {
    // Starts after the held slot and wraps: with 1 held it tries 2, then 0; with nothing held, 0,
    // 1, 2.
    const int first = held_ ? *held_ + 1 : 0;
    for (int k = 0; k < kSlots; ++k) {
        const int slot = (first + k) % kSlots;
        if (slot == held_) continue;
        Vec2 down, up;
        if (touchesFor(slot, down, up)) return pick(slot);
    }
    return false;
}

bool KeyboardCursor::move(int dRow, int dCol) {
    // The rectangle is only a probe: when the board gives none, the cursor stays put.
    Rect cell;
    if (!board_ || !board_->cellRect(row_, col_, cell)) return false;
    // At an edge the call still returns true: row 9 plus 1 clamps to 9.
    row_ = std::clamp(row_ + dRow, 0, kRows - 1);
    col_ = std::clamp(col_ + dCol, 0, kCols - 1);
    if (held_) {
        Vec2 down, up;
        if (touchesFor(*held_, down, up)) sink_(Phase::Moved, up);
    }
    return true;
}

bool KeyboardCursor::drop() {
    if (!held_) return false;
    Vec2 down, up;
    const bool known = touchesFor(*held_, down, up);
    // Cleared before the sink runs, so a call back into this class finds nothing held.
    held_.reset();
    sink_(Phase::Ended, known ? up : down_);
    return true;
}

bool KeyboardCursor::putBack() {
    if (!held_) return false;
    const int slot = *held_;
    held_.reset();
    Vec2 up = down_;
    // A refusing board may already have written to up, so the pick-up point is restored.
    if (board_ && !board_->touchToPutBack(slot, up)) up = down_;
    sink_(Phase::Moved, up);
    sink_(Phase::Ended, up);
    return true;
}

std::optional<Rect> KeyboardCursor::cellRect() const {
    Rect cell;
    if (!board_ || !board_->cellRect(row_, col_, cell)) return std::nullopt;
    return cell;
}

}  // namespace engine
