// Keyboard play on the desktop: a cursor cell on the board that picks a tray piece, moves it and
// drops it by making the very touches a mouse makes (down on the piece, moves over the board, up
// where it lands), so the game sees a finger and its own drag, preview and drop rules apply. The
// host owns the keys; this class owns the cursor and what it holds. The board's geometry comes
// from the application (KeyboardPlayBoard), in design coordinates.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/host/FocusRing.h"

namespace engine {

// What the application tells the host about the board on the screen. Every call answers false
// when no game takes keyboard play right now (another screen, a dialog or the end of a game).
class KeyboardPlayBoard {
public:
    virtual ~KeyboardPlayBoard() = default;
    // Where a finger touches down and lets go to drop the tray piece in `slot` with its corner on
    // cell (row, col); false also when the slot is empty.
    virtual bool touchesToPlace(int slot, int row, int col, Vec2& down, Vec2& up) = 0;
    // The drawn cell (row 0 at the bottom, column 0 on the left).
    virtual bool cellRect(int row, int col, Rect& rect) = 0;
    // Where a finger lets go to put the piece held from `slot` back: its corner then lies off the
    // board, so the game's own drop puts it back into the tray. Answers while a game is on the
    // screen, also under a dialog; false when none is (or the slot is empty).
    virtual bool touchToPutBack(int slot, Vec2& up) = 0;
    // The buttons of the screen's top layer for keyboard focus; none (the default) while the
    // board takes keyboard play, or when no layer offers any.
    virtual FocusList focusButtons() { return {}; }
    // The keys' reminder shown the first time a play key is used, in the player's language.
    virtual std::string keysHint() { return kKeysHint; }
    // Whether H reaches the game, which then shows a hint; no (the default) keeps the game to
    // the keys a phone has.
    virtual bool takesHintKey() { return false; }

    static constexpr const char* kKeysHint =
        "1 2 3 or Tab: pick up    Arrows: move\nEnter or Space: drop    Esc: put back";
};

class KeyboardCursor {
public:
    enum class Phase { Began, Moved, Ended };
    using TouchSink = std::function<void(Phase, const Vec2&)>;

    static constexpr int kRows = 10;
    static constexpr int kCols = 10;
    static constexpr int kSlots = 3;

    // The board may be null (no application support: every call does nothing).
    KeyboardCursor(std::shared_ptr<KeyboardPlayBoard> board, TouchSink sink);

    // Picks up the piece in `slot` (0 to 2) under the cursor cell, putting back a piece held
    // before. False (no touch) when there is no game or no piece there.
    bool pick(int slot);
    // Picks up the next slot after the one held (or the first) that has a piece.
    bool pickNext();
    // Moves the cursor cell by whole cells, kept on the board; a held piece follows it.
    bool move(int dRow, int dCol);
    // Lets go of the held piece over the cursor cell. False when nothing is held.
    bool drop();
    // Puts the held piece back into the tray: the finger lets go where the game returns the piece
    // (off the board), or where it was picked up when no game is on the screen any more. Every
    // keyboard hold ends here or in drop(), so its touch always ends. False when nothing is held.
    bool putBack();
    bool holding() const { return held_.has_value(); }
    std::optional<int> heldSlot() const { return held_; }
    int row() const { return row_; }
    int col() const { return col_; }
    // The drawn cell under the cursor, in design coordinates; nothing when no game is shown.
    std::optional<Rect> cellRect() const;

private:
    bool touchesFor(int slot, Vec2& down, Vec2& up) const;

    std::shared_ptr<KeyboardPlayBoard> board_;
    TouchSink sink_;
    int row_ = 4;
    int col_ = 4;
    std::optional<int> held_;
    Vec2 down_;  // where the held piece was picked up
};

}  // namespace engine
