// A window's keyboard over the window's key table (WindowKeys).
#include "engine/host/WindowKeyboard.h"

#include <SDL.h>

#include <utility>

#include "engine/host/WindowKeys.h"

namespace engine {

namespace {

// The focus ring stands a little outside the button it marks.
Rect aroundButton(const Rect& button) {
    constexpr float kMargin = 12;
    return Rect(button.origin.x - kMargin, button.origin.y - kMargin, button.size.width + 2 * kMargin,
                button.size.height + 2 * kMargin);
}

}  // namespace

WindowKeyboard::WindowKeyboard(std::shared_ptr<KeyboardPlayBoard> board, SingleTouch& touch, Hooks hooks)
    : board_(board),
      touch_(touch),
      hooks_(std::move(hooks)),
      cursor_(std::move(board), [this](KeyboardCursor::Phase phase, const Vec2& p) {
          switch (phase) {
              case KeyboardCursor::Phase::Began: touch_.begin(p); break;
              case KeyboardCursor::Phase::Moved: touch_.move(p); break;
              case KeyboardCursor::Phase::Ended: touch_.end(p); break;
          }
      }) {}

void WindowKeyboard::handle(const Key& key, bool idle) {
    if (!key.down && swallowed_.erase(key.sym)) return;
    if (hostKey(key, idle)) {
        if (key.down) swallowed_.insert(key.sym);
        return;
    }
    if (key.repeat) return;
    const KeyCode code = phoneKeyFor(key.sym);
    if (code == KeyCode::KEY_NONE) return;
    if (code == KeyCode::KEY_H && !(board_ && board_->takesHintKey())) return;
    // The back and menu keys end a keyboard hold first, as Escape does, before the game opens a
    // question over the piece.
    cursor_.putBack();
    if (hooks_.phoneKey) hooks_.phoneKey(code, key.down);
}

// Answers true when the key is one of the host's own (it never reaches the game).
bool WindowKeyboard::hostKey(const Key& key, bool idle) {
    if (isFullscreenKey(key.sym, key.alt)) {
        if (key.down && !key.repeat && hooks_.toggleFullscreen) hooks_.toggleFullscreen();
        return true;
    }
    const bool putsBack = key.sym == SDLK_ESCAPE && cursor_.holding();
    if (!isPlayKey(key.sym) && !putsBack) return false;
    if (!key.down || idle) return true;
    if (focusKey(key)) return true;
    if (applyPlayKey(cursor_, key.sym, key.repeat) || cursor_.cellRect()) {
        cursorShown_ = true;
        if (hooks_.showHint) hooks_.showHint(board_ ? board_->keysHint() : KeyboardPlayBoard::kKeysHint);
    }
    return true;
}

// A play key while a layer with buttons is on top (a menu, a dialog, the end of a game): it moves
// the focus ring, or presses the focused button with a tap at its middle. The first key only
// shows the ring. Answers false when no such layer is on top (the key plays on the board).
bool WindowKeyboard::focusKey(const Key& key) {
    followFocus();
    if (!focus_.active()) return false;
    bool press = false;
    FocusRing moved = focus_;
    if (applyFocusKey(moved, key.sym, key.shift, key.repeat, press) && (focusShown_ || press)) focus_ = moved;
    focusShown_ = true;
    if (press) {
        if (const std::optional<Rect> button = focus_.focused()) {
            const Vec2 middle(button->getMidX(), button->getMidY());
            touch_.begin(middle);
            touch_.end(middle);
        }
    }
    return true;
}

void WindowKeyboard::followFocus() { focus_.follow(board_ ? board_->focusButtons() : FocusList{}); }

void WindowKeyboard::mouseTookOver() {
    cursor_.putBack();
    cursorShown_ = false;
    focusShown_ = false;
}

WindowKeyboard::Mark WindowKeyboard::frameMark() {
    // The game went away under a keyboard hold: the hold ends, and its touch with it.
    if (!cursor_.cellRect() && cursor_.holding()) cursor_.putBack();
    followFocus();
    Mark mark;
    if (focus_.active()) {
        if (focusShown_) mark.rect = aroundButton(*focus_.focused());
    } else if (cursorShown_) {
        mark.rect = cursor_.cellRect();
        mark.filled = cursor_.holding();
    }
    return mark;
}

}  // namespace engine
