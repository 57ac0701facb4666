// What dropping the held piece would do right now: the cell it lands on, whether the drop is
// taken, the board cells it covers, the lines it completes and what the erasers take with them.
// A plain value, worked out from the play screen's own drop functions and the board's model.
#pragma once

#include <bitset>
#include <vector>

class DropRules;
class Square;

struct LandingPreview {
    // False while no piece is held; the other fields are then empty, unless they show a hint.
    bool held = false;
    // False while the held piece's corner maps to no board cell; the fields below are then empty,
    // but for `cells` with forgiving edges: where the refused piece was aimed.
    bool onBoard = false;
    int row = -1;
    int col = -1;
    int pieceType = -1;
    bool fits = false;
    // Board positions (row x 10 + column) the piece covers there, in the catalogue's order of its
    // cells; cells off the board are left out.
    std::vector<int> cells;
    // Every row and column the drop would clear, in the order the clearing finds them (full
    // lines first, then those the erasers add).
    std::vector<int> rows;
    std::vector<int> cols;
    // The lines the piece itself completes (bit = row or column); barriers count -1 in a sum, as
    // the board counts them, so a line holding one is never complete.
    std::bitset<10> completedRows;
    std::bitset<10> completedCols;
    // Cells the erasers would take beyond the completed lines (bit = position).
    std::bitset<100> taken;

    // The preview of the held piece with its lower-left corner at `corner` (play-layer
    // coordinates), by the drop's own rules: the same target cell and the same verdict.
    static LandingPreview of(const DropRules& rules, const Square& piece, float cornerX, float cornerY);
    // The preview of the piece with its anchor on board cell (row, col), both 0 to 9.
    static LandingPreview at(const DropRules& rules, const Square& piece, int row, int col);

    bool operator==(const LandingPreview&) const = default;
};
