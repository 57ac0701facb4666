// The shape catalogue against the table of the 19 piece types, and the rules every shape obeys.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/SquareCatalogue.h"

namespace {

// Checks the shape catalogue in two ways: against a hand-written table, and against rules worked
// out from the shape itself. The table test walks the rows below and looks each shape up by the
// row's type number, so a row's place in the table does not matter. The rule tests loop from 0 to
// kTypeCount - 1 instead and need no row. The last test asks for numbers outside that range, where
// the catalogue must still return a readable shape.
struct Expected {
    int type;
    std::vector<std::pair<int, int>> cells;  // (row offset, column offset) in building order
    int boxRows, boxCols;
    std::string image;
    float width, height;
};

// Row 0 is the bottom row. Type 5, for example, starts at row offset 2, runs along the top and
// then comes down the right side. The order of the cells counts, because they are compared index
// by index.
const std::vector<Expected> kTable = {
    {0, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}, 1, 5, "img_orange.png", 228, 44},
    {1, {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}}, 5, 1, "img_orange.png", 46, 228},
    {2, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}, 3, 3, "img_blue.png", 136, 136},
    {3, {{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}, 3, 3, "img_blue.png", 136, 136},
    {4, {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {2, 2}}, 3, 3, "img_blue.png", 136, 136},
    {5, {{2, 0}, {2, 1}, {2, 2}, {1, 2}, {0, 2}}, 3, 3, "img_blue.png", 136, 136},
    {6, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, 1, 4, "img_pink.png", 182, 44},
    {7, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}, 4, 1, "img_pink.png", 44, 182},
    {8, {{0, 0}, {1, 0}, {0, 1}, {1, 1}}, 2, 2, "img_skyblue.png", 90, 90},
    {9, {{0, 0}, {0, 1}, {0, 2}}, 1, 3, "img_red.png", 136, 44},
    {10, {{0, 0}, {1, 0}, {2, 0}}, 3, 1, "img_red.png", 44, 136},
    {11, {{0, 0}, {0, 1}, {1, 0}}, 2, 2, "img_green.png", 90, 90},
    {12, {{0, 0}, {0, 1}, {1, 1}}, 2, 2, "img_green.png", 90, 90},
    {13, {{0, 0}, {1, 0}, {1, 1}}, 2, 2, "img_green.png", 90, 90},
    {14, {{1, 0}, {1, 1}, {0, 1}}, 2, 2, "img_green.png", 90, 90},
    {15, {{0, 0}, {0, 1}}, 1, 2, "img_lightred.png", 90, 44},
    {16, {{0, 0}, {1, 0}}, 2, 1, "img_lightred.png", 44, 90},
    {17, {{0, 0}}, 1, 1, "img_yellowgreen.png", 44, 44},
    {18, {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}}, 3, 3, "img_yellow.png", 136, 136},
};

}  // namespace

TEST(SquareCatalogue, HoldsEveryTypeWithItsCellsBoxColourAndSize) {
    // Both counts are needed: the loop walks the table, so a type added to the catalogue without a
    // row here would otherwise go unnoticed.
    ASSERT_EQ(SquareCatalogue::kTypeCount, 19);
    ASSERT_EQ(kTable.size(), 19u);
    for (const Expected& e : kTable) {
        SCOPED_TRACE("type " + std::to_string(e.type));
        const SquareShape& s = SquareCatalogue::shape(e.type);
        // An ASSERT, because the loop below indexes the shape's cells by the row's length. A wrong
        // count ends the whole test, so later types are not reported.
        ASSERT_EQ(s.cellCount, static_cast<int>(e.cells.size()));
        for (std::size_t k = 0; k < e.cells.size(); ++k) {
            EXPECT_EQ(s.cells[k].row, e.cells[k].first) << "cell " << k;
            EXPECT_EQ(s.cells[k].col, e.cells[k].second) << "cell " << k;
        }
        EXPECT_EQ(s.boxRows, e.boxRows);
        EXPECT_EQ(s.boxCols, e.boxCols);
        // Wrapping the name in std::string makes this a comparison of text.
        EXPECT_EQ(std::string(s.colorImage), e.image);
        // Exact comparison is fine for these floats, since the sizes are whole numbers.
        EXPECT_EQ(s.width, e.width);
        EXPECT_EQ(s.height, e.height);
    }
}

TEST(SquareCatalogue, ShapesSitInTheirBoxWithTheAnchorAtTheLowerLeftCorner) {
    for (int t = 0; t < SquareCatalogue::kTypeCount; ++t) {
        SCOPED_TRACE("type " + std::to_string(t));
        const SquareShape& s = SquareCatalogue::shape(t);
        std::set<std::pair<int, int>> seen;
        // Counters for each line of the box. The range ASSERTs below must come before the
        // increments, or a cell outside the box would write past the end of these vectors.
        std::vector<int> perRow(s.boxRows, 0), perCol(s.boxCols, 0);
        for (int k = 0; k < s.cellCount; ++k) {
            const SquareCell c = s.cells[k];
            ASSERT_GE(c.row, 0);
            ASSERT_LT(c.row, s.boxRows);
            ASSERT_GE(c.col, 0);
            ASSERT_LT(c.col, s.boxCols);
            // insert() reports false for a pair already in the set. A repeated cell would
            // otherwise pass the range checks and still leave the shape one cell short.
            EXPECT_TRUE(seen.insert({c.row, c.col}).second) << "cell listed twice";
            ++perRow[c.row];
            ++perCol[c.col];
        }
        // Every line of the box holds a cell: the clearing tests only the box's lines.
        for (int n : perRow) EXPECT_GT(n, 0);
        // Type 14 has cells (1,0), (1,1) and (0,1), which gives perRow {1, 2} and perCol {1, 2}.
        // Without its last cell row 0 would count 0 and fail.
        for (int n : perCol) EXPECT_GT(n, 0);
        // Content size follows the cell pitch of 46 and the cell size of 44 (type 1 is 46 wide).
        EXPECT_EQ(s.height, (s.boxRows - 1) * 46.0f + 44);
        // Five columns give 4 * 46 + 44 = 228, the width of type 0. Type 1 has a single column,
        // for which the formula gives 44, so its 46 has to be named as an exception.
        EXPECT_EQ(s.width, t == 1 ? 46.0f : (s.boxCols - 1) * 46.0f + 44);
    }
}

TEST(SquareCatalogue, OnlyTheCornerTypesFiveAndFourteenLackTheirAnchorCell) {
    for (int t = 0; t < SquareCatalogue::kTypeCount; ++t) {
        const SquareShape& s = SquareCatalogue::shape(t);
        // The search stops after cellCount entries. What lies beyond is not part of the shape, and
        // a zeroed spare entry there would pass for an anchor cell at (0,0).
        const bool hasAnchor = std::any_of(s.cells.begin(), s.cells.begin() + s.cellCount,
                                           [](SquareCell c) { return c.row == 0 && c.col == 0; });
        // Works in both directions: types 5 and 14 must lack the cell at (0,0), and each other
        // type must have it.
        EXPECT_EQ(hasAnchor, t != 5 && t != 14) << "type " << t;
    }
}

TEST(SquareCatalogue, CellCountsAddUpToSeventyFour) {
    int total = 0;
    for (int t = 0; t < SquareCatalogue::kTypeCount; ++t) total += SquareCatalogue::shape(t).cellCount;
    // Types 0 to 5 have 5 cells each (30), 6 to 8 have 4 (12), 9 to 14 have 3 (18), 15 and 16 have
    // 2 (4), 17 has 1 and 18 has 9: 30 + 12 + 18 + 4 + 1 + 9 = 74.
    EXPECT_EQ(total, 74);
}

TEST(SquareCatalogue, AnswersAnEmptyShapeForUnknownTypes) {
    // -1 and 19 lie directly outside the valid range 0 to 18, where an off-by-one in the bounds
    // check would show.
    for (int t : {-1, 19, 100}) {
        EXPECT_FALSE(SquareCatalogue::isValidType(t));
        // shape() returns a reference even for an unknown type, so a caller that loops up to
        // cellCount simply does nothing.
        const SquareShape& s = SquareCatalogue::shape(t);
        EXPECT_EQ(s.cellCount, 0) << "type " << t;
        EXPECT_EQ(s.boxRows, 0);
        EXPECT_EQ(s.boxCols, 0);
    }
    // The two ends of the range must still be accepted, or a check that refuses too much would
    // pass the loop above.
    EXPECT_TRUE(SquareCatalogue::isValidType(0));
    EXPECT_TRUE(SquareCatalogue::isValidType(18));
}
