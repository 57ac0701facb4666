// The table of the 19 piece shapes; the only place in the game that spells a shape out.
#include "core/SquareCatalogue.h"

namespace {

// Limits are 10 minus the shape's cells in that box row (box column for standing pieces):
// a line whose sum is above it has fewer empty cells than the shape needs there.
constexpr SquareShape kShapes[SquareCatalogue::kTypeCount] = {
    // 0: straight five, lying
    {5, 1, 5, {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}}, "img_orange.png", 228, 44, false, {5, 0, 0}},
    // 1: straight five, standing (its width is 46, one more than the cell pitch rule gives)
    {5, 5, 1, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}, "img_orange.png", 46, 228, true, {5, 0, 0}},
    // 2: large corner, arms right and up
    {5, 3, 3, {{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}}, "img_blue.png", 136, 136, false, {7, 9, 9}},
    // 3: large corner, arms left and up
    {5, 3, 3, {{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}}, "img_blue.png", 136, 136, false, {7, 9, 9}},
    // 4: large corner, arms right and down
    {5, 3, 3, {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}}, "img_blue.png", 136, 136, false, {9, 9, 7}},
    // 5: large corner, arms left and down; the anchor corner is not a cell
    {5, 3, 3, {{{2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}}}, "img_blue.png", 136, 136, false, {9, 9, 7}},
    // 6: straight four, lying
    {4, 1, 4, {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}}, "img_pink.png", 182, 44, false, {6, 0, 0}},
    // 7: straight four, standing
    {4, 4, 1, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, "img_pink.png", 44, 182, true, {6, 0, 0}},
    // 8: square of four
    {4, 2, 2, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, "img_skyblue.png", 90, 90, false, {8, 8, 0}},
    // 9: straight three, lying
    {3, 1, 3, {{{0, 0}, {0, 1}, {0, 2}}}, "img_red.png", 136, 44, false, {7, 0, 0}},
    // 10: straight three, standing
    {3, 3, 1, {{{0, 0}, {1, 0}, {2, 0}}}, "img_red.png", 44, 136, true, {7, 0, 0}},
    // 11: small corner, arms right and up
    {3, 2, 2, {{{0, 0}, {0, 1}, {1, 0}}}, "img_green.png", 90, 90, false, {8, 9, 0}},
    // 12: small corner, arms left and up
    {3, 2, 2, {{{0, 0}, {0, 1}, {1, 1}}}, "img_green.png", 90, 90, false, {8, 9, 0}},
    // 13: small corner, arms right and down
    {3, 2, 2, {{{0, 0}, {1, 0}, {1, 1}}}, "img_green.png", 90, 90, false, {9, 8, 0}},
    // 14: small corner, arms left and down; the anchor corner is not a cell
    {3, 2, 2, {{{1, 0}, {1, 1}, {0, 1}}}, "img_green.png", 90, 90, false, {9, 8, 0}},
    // 15: two, lying
    {2, 1, 2, {{{0, 0}, {0, 1}}}, "img_lightred.png", 90, 44, false, {8, 0, 0}},
    // 16: two, standing
    {2, 2, 1, {{{0, 0}, {1, 0}}}, "img_lightred.png", 44, 90, true, {8, 0, 0}},
    // 17: single cell
    {1, 1, 1, {{{0, 0}}}, "img_yellowgreen.png", 44, 44, false, {9, 0, 0}},
    // 18: square of nine
    {9, 3, 3, {{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}}, "img_yellow.png", 136,
     136, false, {7, 7, 7}},
};

constexpr SquareShape kNoShape = {0, 0, 0, {}, "", 0, 0, false, {0, 0, 0}};

}  // namespace

const SquareShape& SquareCatalogue::shape(int type) {
    return isValidType(type) ? kShapes[type] : kNoShape;
}

SquareCell SquareCatalogue::keyCell(int type) {
    const SquareShape& s = shape(type);
    SquareCell key{0, 0};
    bool found = false;
    for (int k = 0; k < s.cellCount; ++k) {
        const SquareCell& cell = s.cells[static_cast<std::size_t>(k)];
        if (cell.col == 0 && (!found || cell.row < key.row)) {
            key = cell;
            found = true;
        }
    }
    return key;
}
