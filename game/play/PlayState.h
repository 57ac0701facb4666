// What the play screen shows of its game, read-only: the board, the tray, the held piece, the
// theme and the drop's rules. The aids read the screen through it, so they need not know the
// screen; the runner, the benches and the tests read the same through the screen itself.
#pragma once

class ContentView;
class DropRules;
class Square;
class SquareSourceBar;

class PlayState {
public:
    // The current game's board and tray; null before the first game or when one could not be
    // made.
    virtual const ContentView* board() const = 0;
    virtual const SquareSourceBar* tray() const = 0;
    // The tray slot of the piece being dragged; -1 while none is held.
    virtual int heldSlot() const = 0;
    // The piece picked up last: still set after a drop that put it back, null once it has been
    // placed or when the last touch hit no piece.
    virtual const Square* heldPiece() const = 0;
    // The theme the screen was made with (0 Night to 4 Sunset).
    virtual int theme() const = 0;
    // The drop's mapping and verdict on the current board.
    virtual const DropRules& dropRules() const = 0;

protected:
    ~PlayState() = default;
};
