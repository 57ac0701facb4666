// The table of the 19 piece shapes; the only place in the game that spells a shape out.
#include "core/SquareCatalogue.h"

namespace {

constexpr SquareShape kShapes[SquareCatalogue::kTypeCount] = {
    // 0: straight five, lying
    {5, 1, 5, {{{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}}, "img_orange.png", 228, 44},
    // 1: straight five, standing (its width is 46, one more than the cell pitch rule gives)
    {5, 5, 1, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}}, "img_orange.png", 46, 228},
    // 2: large corner, arms right and up
    {5, 3, 3, {{{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}}, "img_blue.png", 136, 136},
    // 3: large corner, arms left and up
    {5, 3, 3, {{{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}}, "img_blue.png", 136, 136},
    // 4: large corner, arms right and down
    {5, 3, 3, {{{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}}, "img_blue.png", 136, 136},
    // 5: large corner, arms left and down; the anchor corner is not a cell
    {5, 3, 3, {{{2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}}}, "img_blue.png", 136, 136},
    // 6: straight four, lying
    {4, 1, 4, {{{0, 0}, {0, 1}, {0, 2}, {0, 3}}}, "img_pink.png", 182, 44},
    // 7: straight four, standing
    {4, 4, 1, {{{0, 0}, {1, 0}, {2, 0}, {3, 0}}}, "img_pink.png", 44, 182},
    // 8: square of four
    {4, 2, 2, {{{0, 0}, {1, 0}, {0, 1}, {1, 1}}}, "img_skyblue.png", 90, 90},
    // 9: straight three, lying
    {3, 1, 3, {{{0, 0}, {0, 1}, {0, 2}}}, "img_red.png", 136, 44},
    // 10: straight three, standing
    {3, 3, 1, {{{0, 0}, {1, 0}, {2, 0}}}, "img_red.png", 44, 136},
    // 11: small corner, arms right and up
    {3, 2, 2, {{{0, 0}, {0, 1}, {1, 0}}}, "img_green.png", 90, 90},
    // 12: small corner, arms left and up
    {3, 2, 2, {{{0, 0}, {0, 1}, {1, 1}}}, "img_green.png", 90, 90},
    // 13: small corner, arms right and down
    {3, 2, 2, {{{0, 0}, {1, 0}, {1, 1}}}, "img_green.png", 90, 90},
    // 14: small corner, arms left and down; the anchor corner is not a cell
    {3, 2, 2, {{{1, 0}, {1, 1}, {0, 1}}}, "img_green.png", 90, 90},
    // 15: two, lying
    {2, 1, 2, {{{0, 0}, {0, 1}}}, "img_lightred.png", 90, 44},
    // 16: two, standing
    {2, 2, 1, {{{0, 0}, {1, 0}}}, "img_lightred.png", 44, 90},
    // 17: single cell
    {1, 1, 1, {{{0, 0}}}, "img_yellowgreen.png", 44, 44},
    // 18: square of nine
    {9, 3, 3, {{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}}, "img_yellow.png", 136, 136},
};

constexpr SquareShape kNoShape = {0, 0, 0, {}, "", 0, 0};

}  // namespace

const SquareShape& SquareCatalogue::shape(int type) { return isValidType(type) ? kShapes[type] : kNoShape; }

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
