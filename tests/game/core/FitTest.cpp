// The fit test over all anchors and the game-over test over the pieces of a tray.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "CoreFixture.h"

namespace {

// Sets the whole model from ten rows of text, top row first: '.' empty, '#' filled, 'X' barrier.
void setBoard(ContentView* board, const std::vector<std::string>& topDown) {
    // Expects ten strings of ten characters. Text index 0 is board row 9, so rows[5] in the tests
    // below is board row 4 and rows[9] is row 0.
    for (int i = 0; i < 10; ++i) {
        const int row = 9 - i;
        for (int c = 0; c < 10; ++c) {
            const char ch = topDown[i][c];
            board->model().setCode(row * 10 + c, ch == '#' ? 1 : (ch == 'X' ? -1 : 0));
        }
    }
    // Rebuilt after all hundred codes are written, so that a second setBoard on the same board is
    // not judged by the sums of the first.
    board->model().resetSumArray();
}

std::vector<std::string> fullBoard() { return std::vector<std::string>(10, "##########"); }

// Fit by brute force over every anchor, from the catalogue's cells only.
bool fitsSomewhere(const ContentView* board, int type) {
    const SquareShape& s = SquareCatalogue::shape(type);
    // The loop bounds keep the whole box on the board, so the index below needs no check: a box
    // five columns wide is tried at columns 0 to 5. Filled cells (1) and barriers (-1) both block,
    // since only code 0 passes.
    for (int r = 0; r + s.boxRows <= 10; ++r) {
        for (int c = 0; c + s.boxCols <= 10; ++c) {
            bool ok = true;
            for (int k = 0; k < s.cellCount && ok; ++k)
                ok = board->model().contentArray()[(r + s.cells[k].row) * 10 + c + s.cells[k].col] == 0;
            if (ok) return true;
        }
    }
    return false;
}

std::vector<engine::RefPtr<Square>> pieces(const std::vector<int>& types) {
    std::vector<engine::RefPtr<Square>> out;
    for (int t : types) {
        Square* s = Square::create();
        s->createRandomSquare(t);
        // Set explicitly so that the tray holds exactly the type asked for, whatever the call
        // before left there.
        s->type = t;
        out.emplace_back(s);
    }
    return out;
}

}  // namespace

using Fit = CoreTest;

TEST_F(Fit, EveryTypeFitsOnAnEmptyBoardAndNoTrayEndsTheGameThere) {
    ContentView* board = makeBoard(0);
    for (int t = 0; t < 19; ++t) EXPECT_TRUE(board->model().fitsAnywhere(t)) << "type " << t;
    EXPECT_FALSE(board->isGameOver(pieces({18, 0, 1})));
}

TEST_F(Fit, TheSingleCellFitsEvenOnAFullBoardSoItsTrayNeverEndsTheGame) {
    ContentView* board = makeBoard(0);
    setBoard(board, fullBoard());
    EXPECT_TRUE(board->model().fitsAnywhere(17));
    EXPECT_FALSE(board->model().fitsAnywhere(15));
    // The two trays differ only in their last piece: one piece that fits is enough to keep the
    // game going, and type 17 fits by rule, without an empty cell.
    EXPECT_FALSE(board->isGameOver(pieces({18, 0, 17})));
    EXPECT_TRUE(board->isGameOver(pieces({18, 0, 15})));
}

TEST_F(Fit, AnEmptyTrayIsGameOver) {
    ContentView* board = makeBoard(0);
    // With no piece there is none that fits, so the answer is true even on an empty board.
    EXPECT_TRUE(board->isGameOver({}));
}

TEST_F(Fit, ALyingFiveNeedsFiveConsecutiveEmptyCells) {
    ContentView* board = makeBoard(0);
    std::vector<std::string> rows = fullBoard();
    rows[5] = "##.....###";  // row 4
    setBoard(board, rows);
    EXPECT_TRUE(board->model().fitsAnywhere(0));
    // The gap spans columns 2 to 6, exactly five cells, so column 2 is the only anchor that works
    // in this row.
    EXPECT_TRUE(board->model().fits(0, 4, 2));
    // This row sums to 5 just like the one before, so the sum cannot tell them apart; only a look
    // at the cells can.
    rows[5] = "#.#.#.#.#.";  // five empty cells, none next to another
    setBoard(board, rows);
    EXPECT_FALSE(board->model().fitsAnywhere(0));
    EXPECT_FALSE(board->model().fitsAnywhere(15));
}

TEST_F(Fit, AStandingFiveNeedsFiveConsecutiveEmptyCellsInAColumn) {
    ContentView* board = makeBoard(0);
    std::vector<std::string> rows = fullBoard();
    for (int i = 3; i <= 7; ++i) rows[i][9] = '.';  // rows 2 to 6 of column 9
    setBoard(board, rows);
    EXPECT_TRUE(board->model().fitsAnywhere(1));
    // Filling row 4 splits the gap into rows 2 to 3 and rows 5 to 6. Two runs of two still take
    // the standing two (type 16) but nothing longer.
    rows[5][9] = '#';
    setBoard(board, rows);
    EXPECT_FALSE(board->model().fitsAnywhere(1));
    EXPECT_FALSE(board->model().fitsAnywhere(10));
    EXPECT_TRUE(board->model().fitsAnywhere(16));
}

TEST_F(Fit, ABarrierRowWithSixBlocksSumsToFiveButHasOnlyThreeEmptyCells) {
    ContentView* board = makeBoard(1);
    // A board of game type 1 starts with barriers of its own; setBoard overwrites every code, so
    // only the 'X' cells drawn here remain.
    std::vector<std::string> rows = fullBoard();
    rows[2] = "###X...###";  // row 7: six filled, one barrier, three empty
    setBoard(board, rows);
    // Six blocks count +6 and the barrier -1. A lying five needs a sum of at most 10 - 5 = 5, so
    // the row passes the sum check and must be rejected by its cells.
    EXPECT_EQ(board->model().sumArray()[7], 5);
    EXPECT_FALSE(board->model().fitsAnywhere(0));  // the sum alone would let it through
    EXPECT_FALSE(board->model().fitsAnywhere(6));
    EXPECT_TRUE(board->model().fitsAnywhere(9));
    // Still six blocks and one barrier, so the sum stays 5, but the empty columns are now 4, 5 and
    // 7: room for a lying two, not for a lying three.
    rows[2] = "###X..#.##";  // the three empty cells no longer consecutive
    setBoard(board, rows);
    EXPECT_FALSE(board->model().fitsAnywhere(9));
    EXPECT_TRUE(board->model().fitsAnywhere(15));
}

TEST_F(Fit, ABarrierNextToABlockDoesNotCancelItOut) {
    ContentView* board = makeBoard(1);
    std::vector<std::string> rows = fullBoard();
    // Cell (5,5) filled and (5,6) a barrier: their codes add up to 0 like two empty cells.
    rows[4] = "######X###";  // row 5
    rows[5] = "#########.";  // row 4: one empty cell under a filled one
    setBoard(board, rows);
    // Nine blocks and one barrier give 9 - 1 = 8, and the limit for two cells is 10 - 2 = 8.
    EXPECT_EQ(board->model().sumArray()[5], 8);  // within the lying two's limit, so the row is searched
    EXPECT_FALSE(board->model().fitsAnywhere(15));
    EXPECT_FALSE(board->model().fitsAnywhere(16));  // (4,9) empty, (5,9) filled
    EXPECT_TRUE(board->isGameOver(pieces({15, 16, 8})));
    // The lying two at column 5 covers columns 5 and 6, at column 6 it covers 6 and 7, at column 7
    // it covers 7 and 8. Only the last misses the barrier.
    EXPECT_TRUE(board->model().containBadCell(15, 5, 5));
    EXPECT_TRUE(board->model().containBadCell(15, 5, 6));
    EXPECT_FALSE(board->model().containBadCell(15, 5, 7));
    // The single cell is exempt even when its anchor is the barrier itself.
    EXPECT_FALSE(board->model().containBadCell(17, 5, 6));
}

TEST_F(Fit, BarriersAreOnlyLookedForInDifficult) {
    for (int gameType : {0, 2}) {
        ContentView* board = makeBoard(gameType);
        board->model().setCode(0, -1);
        EXPECT_FALSE(board->model().containBadCell(18, 0, 0)) << "game type " << gameType;
        // fits still refuses the cell, because its code is not 0, even though containBadCell
        // reports nothing in these game types.
        EXPECT_FALSE(board->model().fits(18, 0, 0));
        board->removeFromParent();
    }
}

TEST_F(Fit, ASquareOfFourFitsInTheLastFreeCorner) {
    ContentView* board = makeBoard(0);
    std::vector<std::string> rows = fullBoard();
    rows[0] = "########..";
    rows[1] = "########..";
    setBoard(board, rows);
    EXPECT_TRUE(board->model().fitsAnywhere(8));
    EXPECT_FALSE(board->model().fitsAnywhere(9));
    EXPECT_FALSE(board->model().fitsAnywhere(10));
    EXPECT_FALSE(board->model().fitsAnywhere(18));
}

TEST_F(Fit, CornerTypesNeedNoEmptyCellAtTheirAnchor) {
    ContentView* board = makeBoard(0);
    std::vector<std::string> rows = fullBoard();
    rows[8] = "..########";  // row 1: (1,0), (1,1)
    rows[9] = "#.########";  // row 0: (0,1) empty, (0,0) filled
    setBoard(board, rows);
    EXPECT_TRUE(board->model().fitsAnywhere(14));
    // The anchor is the lowest row and column of the piece's box, not one of its cells: type 14
    // covers (1,0), (1,1) and (0,1) and leaves (0,0) alone. With only those three cells empty,
    // every other shape in a two by two box fails.
    EXPECT_TRUE(board->model().fits(14, 0, 0));
    for (int t : {8, 11, 12, 13}) EXPECT_FALSE(board->model().fitsAnywhere(t)) << "type " << t;

    rows = fullBoard();
    rows[7] = "...#######";  // row 2
    rows[8] = "##.#######";  // row 1
    rows[9] = "##.#######";  // row 0
    setBoard(board, rows);
    EXPECT_TRUE(board->model().fitsAnywhere(5));
    EXPECT_TRUE(board->model().fits(5, 0, 0));
    for (int t : {2, 3, 4, 18}) EXPECT_FALSE(board->model().fitsAnywhere(t)) << "type " << t;
}

TEST_F(Fit, UnknownTypesAndMissingPiecesNeverFit) {
    ContentView* board = makeBoard(0);
    EXPECT_FALSE(board->model().fitsAnywhere(-1));
    EXPECT_FALSE(board->model().fitsAnywhere(19));
    EXPECT_FALSE(board->haveSpaceToPlace(nullptr));
    // Five cells from column 6 would reach column 10. Column 5 is the last valid anchor, as the
    // final check shows.
    EXPECT_FALSE(board->model().fits(0, 0, 6));  // box off the board
    EXPECT_FALSE(board->model().fits(1, 6, 0));
    EXPECT_TRUE(board->model().fits(0, 0, 5));
}

TEST_F(Fit, AgreesWithAFullSearchOnRandomBoardsWithBarriers) {
    ContentView* board = makeBoard(1);
    std::mt19937 rng(20260101);
    for (int trial = 0; trial < 400; ++trial) {
        // Runs from 0 to 0.95 in steps of 0.05, each density coming up twenty times in the 400
        // trials.
        const double density = (trial % 20) / 20.0;
        std::uniform_real_distribution<double> u(0, 1);
        for (int i = 0; i < 100; ++i) board->model().setCode(i, u(rng) < density ? 1 : 0);
        // The three draws may hit the same cell, so a board has one to three barriers. They come
        // after the fill, which would otherwise overwrite them.
        for (int k = 0; k < 3; ++k) board->model().setCode(rng() % 100, -1);
        board->model().resetSumArray();
        for (int t = 0; t < SquareCatalogue::kTypeCount; ++t) {
            // Type 17 fits by rule even without an empty cell, whereas the plain search would say
            // no on a full board.
            if (t == 17) continue;
            ASSERT_EQ(board->model().fitsAnywhere(t), fitsSomewhere(board, t)) << "trial " << trial << " type " << t;
        }
    }
}
