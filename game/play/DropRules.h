// The drop's rules on the play screen: which board cell the corner of a held piece maps to, and
// whether a drop of a piece there is taken. The screen's drop, the landing preview and the aids
// ask the same object, so a preview always shows what the drop will do.
#pragma once

#include <functional>

#include "engine/base/Geometry.h"

class ContentView;
class Square;

// Where a held piece whose lower-left corner is at some point lands: a board cell, off the board
// (the drop logs "not in content view"), or a row or column past 9 (put back without a line).
// row and col are the cell it was aimed at: the cell itself, past 9 for PastTheEdge, and for
// OffBoard only with forgiving edges (aimed set; the cell may then lie off the board).
struct DropTarget {
    enum class Kind { Cell, OffBoard, PastTheEdge };
    Kind kind;
    int row;
    int col;
    bool aimed = true;
};

// Whether a drop is taken: the key cell (the lowest of the piece's left column) must be empty,
// then the fit test decides.
enum class DropVerdict { Fits, KeyCellTaken, NoSpace };

class DropRules {
public:
    // The game's own mapping: corners in steps of 88 with its rounding and edge tolerance.
    DropRules() = default;
    // The mapping follows `forgiving`, asked at every mapping: while it answers true (the player
    // features are on), a corner goes to the nearest cell at the 92-point pitch the cells are
    // drawn at, so a piece that overshoots an edge or a corner by less than half a cell lands on
    // the board; otherwise the game's own mapping holds.
    explicit DropRules(std::function<bool()> forgiving) : forgiving_(std::move(forgiving)) {}

    // The rules on that board (not owned; null: every corner is off the board and no drop fits).
    // The board is a child of the layer whose coordinates the corners are given in.
    void setBoard(const ContentView* board) { board_ = board; }
    const ContentView* board() const { return board_; }

    // Where a piece with its lower-left corner at `corner` (coordinates of the board's parent)
    // lands.
    DropTarget dropTargetAt(const engine::Vec2& corner) const;
    // Whether a drop of the piece with its anchor on (row, col) is taken.
    DropVerdict judgeDrop(const Square* square, int row, int col) const;
    // True when the piece fits with its anchor on (row, col) of the board. The single cell always
    // fits: it is its own key cell, which the drop has found empty.
    bool couldPlace(const Square* square, int row, int col) const;

    // The board row or column of a coordinate in board space (v >= 0): whole points divided by
    // the mapping step, rounded up when the remainder is above the threshold.
    static int mapToIndex(float v);
    // The row or column whose cell, at the drawing pitch, starts nearest to a coordinate in board
    // space (any sign): below 0 or above 9 off the board.
    static int nearestIndex(float v);
    // True while drops take the nearest cell.
    bool isForgiving() const { return forgiving_ && forgiving_(); }

private:
    DropTarget classicTargetAt(const engine::Vec2& corner) const;
    DropTarget forgivingTargetAt(const engine::Vec2& corner) const;

    const ContentView* board_ = nullptr;
    std::function<bool()> forgiving_;
};
