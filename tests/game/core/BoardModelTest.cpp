// The board's rules on the model alone: sums, fit tests, clearing with erasers, barriers and the
// draws that lay them, the key cell, and what a placement would clear.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "core/BoardModel.h"
#include "core/SquareCatalogue.h"

namespace {

// Ten rows of text, the top row (9) first: '.' empty, '#' filled, 'X' barrier.
BoardModel boardOf(const std::vector<std::string>& topDown, int gameType = BoardModel::kNormal) {
    BoardModel board(gameType);
    for (int i = 0; i < 10; ++i) {
        for (int c = 0; c < 10; ++c) {
            const char ch = topDown[static_cast<std::size_t>(i)][static_cast<std::size_t>(c)];
            // The first string is row 9, so its cells go to positions 90 to 99, and the last
            // string fills 0 to 9.
            board.setCode((9 - i) * 10 + c, ch == '#' ? 1 : (ch == 'X' ? -1 : 0));
        }
    }
    // The sums have to be rebuilt after the codes are written directly; a test below shows them
    // staying stale after a line is reset.
    board.resetSumArray();
    return board;
}

// A board whose every cell is filled but the listed positions.
BoardModel fullBut(const std::vector<int>& holes, int gameType = BoardModel::kNormal) {
    BoardModel board(gameType);
    for (int p = 0; p < 100; ++p) board.setCode(p, 1);
    for (int p : holes) board.setCode(p, 0);
    board.resetSumArray();
    return board;
}

// Draws answered from a list, in order; the ranges asked for are kept.
class ScriptedDraws {
public:
    explicit ScriptedDraws(std::vector<int> answers) : values(std::move(answers)) {}
    // The answers in the order in which they are handed out, whatever range is asked for.
    std::vector<int> values;
    std::vector<int> ranges;
    std::size_t next = 0;
    BoardModel::Draw draw() {
        // The function keeps a pointer to this object, which must therefore outlive it.
        return [this](int range) {
            ranges.push_back(range);
            // A draw beyond the script makes at() throw, so a model that draws too often fails the
            // test instead of reading past the end.
            return values.at(next++);
        };
    }
};

// Plays one piece the way the game does: the cells are written first, then the lines are checked,
// and the number of cleared lines is returned.
int place(BoardModel& board, int type, int row, int col) {
    board.setContentArray(type, row, col);
    return board.checkToRemoveFullRowOrCol(type, row, col);
}

// Lists the set positions in ascending order, so a result can be compared with a plain list.
std::vector<int> cellsOf(const BoardModel::CellSet& set) {
    std::vector<int> out;
    for (int p = 0; p < 100; ++p) {
        if (set.test(static_cast<std::size_t>(p))) out.push_back(p);
    }
    return out;
}

const std::vector<std::string> kEmpty(10, "..........");

}  // namespace

TEST(BoardModel, ANewBoardIsEmptyWithoutBarriersOrErasers) {
    const BoardModel board(BoardModel::kFunny);
    EXPECT_EQ(board.gameType(), 2);
    for (int p = 0; p < 100; ++p) {
        EXPECT_EQ(board.contentArray()[static_cast<std::size_t>(p)], 0) << p;
        EXPECT_FALSE(board.hasEraser(p)) << p;
    }
    for (int s : board.sumArray()) EXPECT_EQ(s, 0);
    EXPECT_FALSE(board.needRecheck());
    EXPECT_EQ(board.checkCrossRewardScore(), 0);
}

TEST(BoardModel, SumsCountFilledCellsAndABarrierAsMinusOne) {
    // The strings run from row 9 down, so the barrier in the fifth string is at row 5 and the two
    // blocks in the eighth are in row 2.
    const BoardModel board = boardOf({"..........", "..........", "..........", "..........", "...X......",
                                      "..........", "..........", "...#...#..", "..........", "##########"});
    // Rows 0, 2 and 5; columns 0, 3 and 7.
    EXPECT_EQ(board.sumArray()[0], 10);
    EXPECT_EQ(board.sumArray()[2], 2);
    EXPECT_EQ(board.sumArray()[5], -1);
    EXPECT_EQ(board.sumArray()[10 + 0], 1);
    EXPECT_EQ(board.sumArray()[10 + 3], 1);  // row 0, row 2 and the barrier of row 5
    // Column 7 has one block in row 0 and one in row 2. Columns follow the ten rows in the array,
    // hence the offset of 10.
    EXPECT_EQ(board.sumArray()[10 + 7], 2);
}

TEST(BoardModel, ResettingALineLeavesTheSumsUntilTheyAreRecomputed) {
    BoardModel board = fullBut({});
    // When both a row and a column are given, only the row is emptied; the next call empties
    // column 5, and the one with two -1 changes nothing.
    board.resetContentArray(3, 5);  // the row wins
    board.resetContentArray(-1, 5);
    board.resetContentArray(-1, -1);
    for (int s : board.sumArray()) EXPECT_EQ(s, 10);
    board.resetSumArray();
    EXPECT_EQ(board.sumArray()[3], 0);
    // Row 4 lost only its cell in column 5, so 10 - 1 = 9; had column 5 been skipped it would
    // still be 10.
    EXPECT_EQ(board.sumArray()[4], 9);
    EXPECT_EQ(board.sumArray()[10 + 5], 0);
    // Column 4 lost only its cell in row 3, which shows that the resets did not touch other lines.
    EXPECT_EQ(board.sumArray()[10 + 4], 9);
}

struct FitCase {
    const char* what;
    std::vector<int> holes;  // empty cells of an otherwise full board
    // The row and column are the anchor, the lower left corner of the box around the piece.
    int type, row, col;
    bool fits;
};

// The anchor is a corner of the box and need not belong to the piece: types 14 and 5 leave it
// free, so they fit although that cell is filled. A negative anchor or an unknown type is refused.
TEST(BoardModel, FitsWhereEveryCellOfTheShapeIsOnTheBoardAndEmpty) {
    const FitCase cases[] = {
        {"lying five on five empty cells", {3, 4, 5, 6, 7}, 0, 0, 3, true},
        {"lying five one cell short", {3, 4, 5, 6}, 0, 0, 3, false},
        {"lying five off the right edge", {5, 6, 7, 8, 9}, 0, 0, 6, false},
        {"standing five in column 9", {9, 19, 29, 39, 49}, 1, 0, 9, true},
        {"square of four in the top-right corner", {88, 89, 98, 99}, 8, 8, 8, true},
        {"square of nine needs rows 8 to 10", {80, 81, 82, 90, 91, 92}, 18, 8, 0, false},
        {"type 14 with a filled anchor corner", {10, 11, 1}, 14, 0, 0, true},
        {"type 5 with a filled anchor corner", {20, 21, 22, 12, 2}, 5, 0, 0, true},
        {"single cell on its hole", {55}, 17, 5, 5, true},
        {"single cell on a filled cell", {55}, 17, 5, 6, false},
        {"negative anchor", {0, 1}, 15, -1, 0, false},
        {"unknown type", {0}, 19, 0, 0, false},
    };
    for (const FitCase& k : cases) {
        EXPECT_EQ(fullBut(k.holes).fits(k.type, k.row, k.col), k.fits) << k.what;
    }
}

TEST(BoardModel, ABarrierIsNotEmptyAndCountsAgainstThePieceOverIt) {
    BoardModel board = boardOf({"..........", "..........", "..........", "..........", "..........", "..........",
                                "..........", "..........", "..........", "....X....."},
                               BoardModel::kDifficult);
    // A lying five at column 0 covers columns 0 to 4 and so meets the barrier at (0, 4); at column
    // 5 it covers 5 to 9 and misses it.
    EXPECT_FALSE(board.fits(0, 0, 0));
    EXPECT_TRUE(board.containBadCell(0, 0, 0));
    EXPECT_TRUE(board.fits(0, 0, 5));
    EXPECT_FALSE(board.containBadCell(0, 0, 5));
    EXPECT_FALSE(board.containBadCell(17, 0, 4));  // never for the single cell
    // The same cells on a Normal board, so only the game type differs.
    const BoardModel normal = boardOf({"..........", "..........", "..........", "..........", "..........",
                                       "..........", "..........", "..........", "..........", "....X....."});
    EXPECT_FALSE(normal.containBadCell(0, 0, 0));  // only Difficult boards have barriers to test
}

struct AnywhereCase {
    const char* what;
    std::vector<std::string> board;
    int type;
    bool fits;
};

TEST(BoardModel, FitsAnywhereWhenOneAnchorTakesThePiece) {
    // Row 0 has five empty cells side by side, in columns 2 to 6.
    const std::vector<std::string> fiveInARow = {"##########", "##########", "##########", "##########", "##########",
                                                 "##########", "##########", "##########", "##########", "##.....###"};
    // As many empty cells as above, and so the same row sum of 5, but none has an empty neighbour;
    // a sum alone cannot tell whether a piece fits.
    const std::vector<std::string> fiveApart = {"##########", "##########", "##########", "##########", "##########",
                                                "##########", "##########", "##########", "##########", ".#.#.#.#.#"};
    // Six blocks and a barrier: the row sums to 5 but holds three empty cells.
    const std::vector<std::string> barrierRow = {"##########", "##########", "##########", "##########", "##########",
                                                 "##########", "##########", "##########", "##########", "###X###..."};
    // Here the single cell is still reported as fitting, although no cell is empty.
    const std::vector<std::string> full(10, "##########");
    const AnywhereCase cases[] = {
        {"every type on an empty board: the lying five", kEmpty, 0, true},
        {"every type on an empty board: the square of nine", kEmpty, 18, true},
        {"five consecutive empty cells take the lying five", fiveInARow, 0, true},
        {"five empty cells apart do not", fiveApart, 0, false},
        {"nor do they take the standing two", fiveApart, 16, false},
        {"a row summing to 5 with a barrier refuses the lying five", barrierRow, 0, false},
        {"and takes the lying three", barrierRow, 9, true},
        {"the single cell on a full board", full, 17, true},
        {"the lying two on a full board", full, 15, false},
        {"an unknown type", kEmpty, -1, false},
        {"an unknown type past the last", kEmpty, 19, false},
    };
    for (const AnywhereCase& k : cases) EXPECT_EQ(boardOf(k.board).fitsAnywhere(k.type), k.fits) << k.what;
}

TEST(BoardModel, TheKeyCellIsTheLowestCellOfTheLeftColumn) {
    for (int type = 0; type < 19; ++type) {
        const SquareCell key = SquareCatalogue::keyCell(type);
        // Types 5 and 14 have nothing at the bottom of their left column: type 5 has its first
        // cell there in row 2, type 14 in row 1.
        const int expectedRow = type == 5 ? 2 : (type == 14 ? 1 : 0);
        EXPECT_EQ(key.row, expectedRow) << "type " << type;
        EXPECT_EQ(key.col, 0) << "type " << type;
    }
}

struct ClearCase {
    const char* what;
    std::vector<std::string> board;
    int type, row, col;
    // The expected lines in the order in which the model lists them; empty lists mean that nothing
    // is cleared.
    std::vector<int> rows, cols;
};

// A single cell can complete a row and a column at once and then counts as two lines. In the last
// case the row ends with nine blocks and a barrier, a sum of 8, and stays as it is.
TEST(BoardModel, ClearsTheLinesOfThePieceBoxThatItCompletes) {
    const ClearCase cases[] = {
        {"a single cell closing row 4 and column 7",
         {".......#..", ".......#..", ".......#..", ".......#..", ".......#..", "#######.##", ".......#..",
          ".......#..", ".......#..", ".......#.."},
         17,
         4,
         7,
         {4},
         {7}},
        {"a square of nine closing rows 2 to 4",
         {"..........", "..........", "..........", "..........", "..........", "...#######", "...#######",
          "...#######", "..........", ".........."},
         18,
         2,
         0,
         {2, 3, 4},
         {}},
        {"nothing completed", kEmpty, 9, 5, 2, {}, {}},
        {"a row with a barrier never completes",
         {"..........", "..........", "..........", "..........", "..........", "..........", "..........",
          "..........", "..........", "####X####."},
         17,
         0,
         9,
         {},
         {}},
    };
    for (const ClearCase& k : cases) {
        BoardModel board = boardOf(k.board);
        EXPECT_EQ(place(board, k.type, k.row, k.col), static_cast<int>(k.rows.size() + k.cols.size())) << k.what;
        EXPECT_EQ(board.removeRows(), k.rows) << k.what;
        EXPECT_EQ(board.removeCols(), k.cols) << k.what;
        for (int r : k.rows) {
            for (int c = 0; c < 10; ++c) EXPECT_EQ(board.code(r, c), 0) << k.what;
            // The sums must already be up to date when the placement returns, with no further call
            // to recompute them.
            EXPECT_EQ(board.sumArray()[static_cast<std::size_t>(r)], 0) << k.what;
        }
        // The anchor is remembered even when the piece clears nothing.
        EXPECT_EQ(board.lastRow(), k.row) << k.what;
        EXPECT_EQ(board.lastCol(), k.col) << k.what;
    }
}

struct EraserCase {
    const char* what;
    int kind, row, col;  // the eraser, in the cleared row `row`
    std::vector<int> rows, cols;
    int reward;
    std::size_t emptied;  // cells of the cleared lines and cross squares
};

// Only row `row` is filled (but for the cell the single cell then closes), so nothing but the
// row and what its eraser adds is cleared.
TEST(BoardModel, ErasersInAClearedLineAddTheirLinesOrEmptyTheirSquare) {
    // A row eraser adds the rows below and above, less those off the board. A column eraser adds
    // two columns in these cases: 10 + 20 - 2 shared cells = 28. A cross adds no lines but empties
    // up to five by five cells around it: at (0, 0) only 3 x 3 = 9 remain on the board, and 9 + 10
    // - 3 shared = 16 cells are emptied.
    const EraserCase cases[] = {
        {"row eraser at (5, 3)", 0, 5, 3, {5, 4, 6}, {}, 0, 30},
        {"row eraser at (0, 3)", 0, 0, 3, {0, 1}, {}, 0, 20},
        {"row eraser at (9, 3)", 0, 9, 3, {9, 8}, {}, 0, 20},
        {"column eraser at (2, 9)", 1, 2, 9, {2}, {9, 8}, 0, 28},
        {"column eraser at (2, 0)", 1, 2, 0, {2}, {0, 1}, 0, 28},
        {"cross eraser at (4, 4)", 2, 4, 4, {4}, {}, 25, 30},
        {"cross eraser at (0, 0)", 2, 0, 0, {0}, {}, 9, 16},
        {"cross eraser at (0, 5)", 2, 0, 5, {0}, {}, 15, 20},
    };
    for (const EraserCase& k : cases) {
        BoardModel board(BoardModel::kFunny);
        // The gap to close is put at the other end of the row when the eraser sits in column 9, so
        // the placed cell does not land on the eraser.
        const int last = k.col == 9 ? 0 : 9;
        for (int c = 0; c < 10; ++c) {
            if (c != last) board.setCode(k.row * 10 + c, 1);
        }
        board.resetSumArray();
        const int eraser = k.row * 10 + k.col;
        board.putEraser(eraser, k.kind);
        // The returned count includes the lines an eraser adds, so the row eraser at (5, 3) gives
        // 3, while a cross leaves it at 1.
        EXPECT_EQ(place(board, 17, k.row, last), static_cast<int>(k.rows.size() + k.cols.size())) << k.what;
        EXPECT_EQ(board.removeRows(), k.rows) << k.what;
        EXPECT_EQ(board.removeCols(), k.cols) << k.what;
        EXPECT_EQ(board.checkCrossRewardScore(), k.reward) << k.what;
        EXPECT_FALSE(board.hasEraser(eraser)) << k.what;
        EXPECT_EQ(cellsOf(board.lastClearing().spentErasers), std::vector<int>{eraser}) << k.what;
        EXPECT_EQ(board.lastClearing().emptied.count(), k.emptied) << k.what;
        // Only a cross eraser records a centre; the line erasers leave this list empty.
        EXPECT_EQ(board.lastClearing().crossCentres, k.kind == 2 ? std::vector<int>{eraser} : std::vector<int>{})
            << k.what;
    }
}

TEST(BoardModel, ACrossReachedThroughAnotherBeforeItsCentreIsDoneAgainAfterIt) {
    BoardModel board(BoardModel::kFunny);
    // Row 4 lacks only column 9, which the single cell closes.
    for (int c = 0; c < 9; ++c) board.setCode(40 + c, 1);
    board.resetSumArray();
    board.putEraser(42, BoardModel::kCrossEraser);  // fired by the cleared row 4
    board.putEraser(33, BoardModel::kCrossEraser);  // in its square, visited before its centre
    EXPECT_EQ(place(board, 17, 4, 9), 1);
    // (4, 2) again through the square of (3, 3), then (3, 3), then the first firing of (4, 2).
    EXPECT_EQ(board.lastClearing().crossCentres, (std::vector<int>{42, 33, 42}));
    // Three firings of 25 cells each; the cross at (4, 2) is rewarded twice.
    EXPECT_EQ(board.checkCrossRewardScore(), 75);
    // A set holds a position once, so the cross that fired twice appears here a single time.
    EXPECT_EQ(cellsOf(board.lastClearing().spentErasers), (std::vector<int>{33, 42}));
    const BoardModel::CellSet& emptied = board.lastClearing().emptied;
    EXPECT_TRUE(emptied.test(15));   // (1, 5): the square of (3, 3)
    EXPECT_TRUE(emptied.test(60));   // (6, 0): the square of (4, 2)
    EXPECT_FALSE(emptied.test(70));  // (7, 0): in neither
}

TEST(BoardModel, APreviewTellsWhatAPlacementWouldClearAndLeavesTheBoardAlone) {
    BoardModel board(BoardModel::kFunny);
    // Fills the right half of row 4, leaving columns 0 to 4 for the lying five.
    for (int c = 5; c < 10; ++c) board.setCode(40 + c, 1);
    board.resetSumArray();
    board.putEraser(47, BoardModel::kRowEraser);
    // A copy to compare with, since the preview must not alter codes, sums or erasers.
    const BoardModel before = board;
    BoardModel::Clearing preview;
    ASSERT_TRUE(board.previewPlacement(0, 4, 0, preview));  // a lying five closing row 4
    EXPECT_EQ(board.contentArray(), before.contentArray());
    EXPECT_EQ(board.sumArray(), before.sumArray());
    EXPECT_TRUE(board.hasEraser(47));
    // The outcome goes only into the Clearing passed in; the board's own remove lists stay empty.
    EXPECT_TRUE(board.removeRows().empty());
    EXPECT_EQ(preview.rows, (std::vector<int>{4, 3, 5}));  // the row eraser adds rows 3 and 5
    EXPECT_TRUE(preview.cols.empty());
    EXPECT_EQ(preview.lines(), 3);
    EXPECT_EQ(cellsOf(preview.spentErasers), std::vector<int>{47});
    // Three whole rows of ten cells, including those that were empty before.
    EXPECT_EQ(preview.emptied.count(), 30u);

    // Plays the same placement for real on a copy, to show that the preview foretold its result.
    BoardModel played = board;
    EXPECT_EQ(place(played, 0, 4, 0), 3);
    EXPECT_EQ(played.removeRows(), preview.rows);

    // The Clearing of the first preview is passed in again, so its three lines must be gone from
    // it afterwards.
    ASSERT_TRUE(board.previewPlacement(16, 0, 0, preview));  // a standing two that closes nothing
    EXPECT_EQ(preview.lines(), 0);
    EXPECT_TRUE(preview.emptied.none());
    EXPECT_FALSE(board.previewPlacement(0, 4, 3, preview)) << "(4, 5) is filled";
}

struct ReachCase {
    const char* what;
    int kind, position;
    std::size_t cells;
};

// The reach counts cells whether filled or not, as the board here is empty. A row eraser in row 5
// takes three rows, 30 cells, but in row 0 only two, 20 cells; the cross at (0, 5) keeps three
// rows of five, 15 cells.
TEST(BoardModel, AnEraserTakesItsLinesAndTheirNeighboursOrItsSquare) {
    const ReachCase cases[] = {
        {"row eraser in row 5", 0, 53, 30},
        {"row eraser in row 0", 0, 3, 20},
        {"column eraser in column 9", 1, 29, 20},
        {"column eraser in column 4", 1, 24, 30},
        {"cross at (4, 4)", 2, 44, 25},
        {"cross at (0, 0)", 2, 0, 9},
        {"cross at (0, 5)", 2, 5, 15},
    };
    for (const ReachCase& k : cases) {
        BoardModel board(BoardModel::kFunny);
        board.putEraser(k.position, k.kind);
        const BoardModel::CellSet taken = board.cellsTakenByEraser(k.position);
        EXPECT_EQ(taken.count(), k.cells) << k.what;
        EXPECT_TRUE(taken.test(static_cast<std::size_t>(k.position))) << k.what;
    }
    // A position without an eraser gives an empty set.
    EXPECT_EQ(BoardModel(BoardModel::kFunny).cellsTakenByEraser(44).count(), 0u) << "no eraser there";
}

TEST(BoardModel, BarriersAreDrawnAgainWhileTheyLandOnABarrier) {
    BoardModel board(BoardModel::kDifficult);
    // The second and the fourth answer repeat a barrier already laid and are thrown away, so three
    // barriers take five draws.
    ScriptedDraws draws({45, 45, 7, 45, 99});
    board.addBadCell(draws.draw());
    EXPECT_EQ(board.badCells(), (std::array<std::int32_t, 3>{45, 7, 99}));
    EXPECT_EQ(draws.ranges, (std::vector<int>{100, 100, 100, 100, 100}));
    EXPECT_EQ(board.code(4, 5), -1);
    EXPECT_EQ(board.sumArray()[4], -1);
    // Row sums and column sums change together: 45 takes one off row 4 and one off column 5.
    EXPECT_EQ(board.sumArray()[10 + 5], -1);
    EXPECT_EQ(board.sumArray()[10 + 9], -1);
}

TEST(BoardModel, MovingBarriersEmptiesTheOldAndDestroysABlockLandedOn) {
    BoardModel board(BoardModel::kDifficult);
    board.setBadCells({45, 7, 99});
    board.setCode(12, 1);
    board.resetSumArray();
    ScriptedDraws draws({12, 45, 13});  // a block, an old place drawn again, an empty cell
    // The old barriers are lifted before the new ones are drawn, so 45 is accepted again and does
    // not count as a block that was hit.
    const std::bitset<3> destroyed = board.changeBadCellPosition(draws.draw());
    EXPECT_EQ(board.badCells(), (std::array<std::int32_t, 3>{12, 45, 13}));
    // One bit for each barrier, in drawing order: only the first one, at 12, landed on a block.
    EXPECT_EQ(destroyed.to_ulong(), 0b001u);
    EXPECT_EQ(board.code(0, 7), 0);
    EXPECT_EQ(board.code(9, 9), 0);
    EXPECT_EQ(board.code(1, 2), -1);
    // The new barriers at 12 and 13 share row 1, and the block that stood at 12 no longer counts.
    EXPECT_EQ(board.sumArray()[1], -2);

    BoardModel normal(BoardModel::kNormal);
    ScriptedDraws none({});
    EXPECT_TRUE(normal.changeBadCellPosition(none.draw()).none());
    EXPECT_TRUE(none.ranges.empty()) << "a board without barriers draws nothing";
}

TEST(BoardModel, AnEraserIsDrawnAgainOnlyFromABlockWhoseLineHasOneOfItsKind) {
    BoardModel board(BoardModel::kFunny);
    board.setCode(12, 1);
    board.putEraser(15, BoardModel::kRowEraser);  // row 1 has a row eraser
    // Position 12 (a block in row 1), kind 0: drawn again, to 13; the kind stays.
    ScriptedDraws draws({12, 0, 13});
    // The result is the final position. Cell 13 lies in the same row as the other row eraser but
    // is empty, so it is accepted.
    EXPECT_EQ(board.addEffect(draws.draw()), 13);
    EXPECT_EQ(board.eraserAt(13), BoardModel::kRowEraser);
    EXPECT_FALSE(board.hasEraser(12));
    // The position is drawn first, then the kind, then only the position again.
    EXPECT_EQ(draws.ranges, (std::vector<int>{100, 3, 100}));
    // A cross lands on any block; an eraser drawn on a marked cell replaces its kind.
    ScriptedDraws cross({12, 2});
    // The block at 12 was refused for a row eraser but takes a cross.
    EXPECT_EQ(board.addEffect(cross.draw()), 12);
    EXPECT_EQ(board.eraserAt(12), BoardModel::kCrossEraser);
    ScriptedDraws replace({15, 1});
    // Position 15 holds no block, so it is not drawn again although it is already marked.
    EXPECT_EQ(board.addEffect(replace.draw()), 15);
    EXPECT_EQ(board.eraserAt(15), BoardModel::kColEraser);
}

TEST(BoardModel, TheSameEraserKindIsFoundInARowOrAColumnOnly) {
    BoardModel board(BoardModel::kFunny);
    board.putEraser(3 * 10 + 7, BoardModel::kRowEraser);
    board.putEraser(6 * 10 + 2, BoardModel::kColEraser);
    // A row eraser is looked for along the row only: it is at (3, 7), and asking from column 0
    // finds it.
    EXPECT_TRUE(board.containSameEffectInRowOrCol(3, 0, BoardModel::kRowEraser));
    // This cell shares only column 7 with the row eraser, which does not count for that kind.
    EXPECT_FALSE(board.containSameEffectInRowOrCol(4, 7, BoardModel::kRowEraser));
    EXPECT_TRUE(board.containSameEffectInRowOrCol(0, 2, BoardModel::kColEraser));
    // The column eraser is at (6, 2), so a cell that shares just its row does not find it.
    EXPECT_FALSE(board.containSameEffectInRowOrCol(6, 3, BoardModel::kColEraser));
    EXPECT_FALSE(board.containSameEffectInRowOrCol(3, 7, BoardModel::kCrossEraser));
}

TEST(BoardModel, RemoveListsSkipMinusOneAndLinesAlreadyListed) {
    BoardModel board;
    // The last argument picks the list: 0 adds to the rows, 1 to the columns. The two lines after
    // this leave out -1 and keep the order given.
    board.addToRemoveArray(9, -1, 8, 0);
    EXPECT_EQ(board.removeRows(), (std::vector<int>{9, 8}));
    board.addToRemoveArray(9, -1, 8, 0);
    EXPECT_EQ(board.removeRows(), (std::vector<int>{9, 8}));
    board.addToRemoveArray(1, 2, 1, 1);
    EXPECT_EQ(board.removeCols(), (std::vector<int>{1, 2}));
    // With 2 as the last argument neither list changes.
    board.addToRemoveArray(5, 6, 7, 2);
    EXPECT_EQ(board.removeRows(), (std::vector<int>{9, 8}));
    EXPECT_EQ(board.removeCols(), (std::vector<int>{1, 2}));
    // -1 counts as listed even in an empty list, which fits with its being skipped when lines are
    // added.
    EXPECT_TRUE(BoardModel::isInRemoveArray(-1, {}));
    EXPECT_TRUE(BoardModel::isInRemoveArray(8, board.removeRows()));
    EXPECT_FALSE(BoardModel::isInRemoveArray(0, board.removeRows()));
}
