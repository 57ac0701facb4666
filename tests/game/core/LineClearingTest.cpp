// Placing a piece and clearing the lines it completes: the model, the sweep, bursts and sounds.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "CoreFixture.h"

namespace {

// Reads the pictures, not the model: the model is emptied at once by a clearing, while the
// pictures turn grey step by step.
std::set<int> greyColumnsOfRow(ContentView* board, int row) {
    std::set<int> out;
    for (int c = 0; c < 10; ++c) {
        if (CoreTest::picture(board, row, c) == "img_gray.png") out.insert(c);
    }
    return out;
}

std::set<int> greyRowsOfColumn(ContentView* board, int col) {
    std::set<int> out;
    for (int r = 0; r < 10; ++r) {
        if (CoreTest::picture(board, r, col) == "img_gray.png") out.insert(r);
    }
    return out;
}

// Lines that a sweep from `start` has greyed after `steps` steps: start - steps + 1 .. start + steps.
std::set<int> sweptAfter(int start, int steps) {
    // A sweep from 4 has greyed columns 3 to 6 after two steps: one cell more on the upper side
    // than below the start. After zero steps the set is empty, and the loop over 0 to 9 cuts off
    // whatever lies beyond the board.
    std::set<int> out;
    for (int i = 0; i < 10; ++i) {
        if (i > start - steps && i <= start + steps) out.insert(i);
    }
    return out;
}

}  // namespace

using LineClearing = CoreTest;

TEST_F(LineClearing, PlacingWritesTheShapeWithItsColourAndRecomputesTheSums) {
    ContentView* board = makeBoard(0);
    // The anchor (3,6) is the corner of the box and stays empty itself; the five cells lie in rows
    // 3 to 5 and columns 6 to 8.
    board->setContentArray(5, 3, 6);
    EXPECT_EQ(board->model().lastRow(), 3);
    EXPECT_EQ(board->model().lastCol(), 6);
    const std::set<std::pair<int, int>> cells = {{5, 6}, {5, 7}, {5, 8}, {4, 8}, {3, 8}};
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            const bool covered = cells.count({r, c}) == 1;
            EXPECT_EQ(code(board, r, c), covered ? 1 : 0) << r << "," << c;
            EXPECT_EQ(picture(board, r, c), covered ? "img_blue.png" : "img_gray.png") << r << "," << c;
        }
    }
    EXPECT_EQ(board->model().sumArray()[5], 3);
    EXPECT_EQ(board->model().sumArray()[3], 1);
    // Row sums sit at indices 0 to 9 and column sums at 10 to 19, so this is column 8 with its
    // three cells.
    EXPECT_EQ(board->model().sumArray()[10 + 8], 3);
    EXPECT_EQ(board->model().sumArray()[10 + 6], 1);
    EXPECT_EQ(board->model().sumArray()[0], 0);
}

TEST_F(LineClearing, ClearsACrossingRowAndColumnWithOneCell) {
    ContentView* board = makeBoard(0);
    // The set names the columns left open. Row 4 and column 7 both lack only their crossing cell.
    fillRow(board, 4, {7});
    fillCol(board, 7, {4});
    // Takes out the sounds made so far, so that the check below sees only those of this placement
    // and clearing.
    host->takeAudio();
    board->setContentArray(17, 4, 7);
    // Both lines must be found before either is emptied: clearing row 4 first would leave column 7
    // with nine cells, and the result would be 1.
    EXPECT_EQ(board->checkToRemoveFullRowOrCol(17, 4, 7), 2);
    EXPECT_EQ(board->model().removeRows(), std::vector<int>{4});
    EXPECT_EQ(board->model().removeCols(), std::vector<int>{7});
    for (int v : board->model().contentArray()) EXPECT_EQ(v, 0);
    for (int v : board->model().sumArray()) EXPECT_EQ(v, 0);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sounds_android/delete2lines.mp3"});

    const auto b = bursts(board);
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0]->getFileName(), "Zelkstar.plist");
    // A row's burst has a fixed x and takes its y from the row, at 46 + 92 * 4 = 414. A column's
    // burst swaps the roles: 46 + 92 * 7 = 690 for column 7.
    EXPECT_EQ(b[0]->getPosition(), engine::Vec2(458, 414));
    EXPECT_FLOAT_EQ(b[0]->getScale(), 0.7f);
    EXPECT_TRUE(b[0]->isAutoRemoveOnFinish());
    EXPECT_EQ(b[1]->getFileName(), "ZelkstarVert.plist");
    EXPECT_EQ(b[1]->getPosition(), engine::Vec2(690, 458));
    EXPECT_FLOAT_EQ(b[1]->getScale(), 0.7f);

    // The pictures follow the model only when the sweeps have run.
    EXPECT_EQ(picture(board, 4, 0), "img_yellowgreen.png");
    finishSweeps(board);
    EXPECT_EQ(greyColumnsOfRow(board, 4).size(), 10u);
    EXPECT_EQ(greyRowsOfColumn(board, 7).size(), 10u);
}

TEST_F(LineClearing, ASquareOfNineClearsThreeRowsWithOneBurstEach) {
    ContentView* board = makeBoard(0);
    // Leaves a gap of three by three for the piece. Columns 0 to 2 hold nothing else, so they stay
    // at three cells and only rows clear.
    for (int r = 2; r <= 4; ++r) fillRow(board, r, {0, 1, 2});
    host->takeAudio();
    board->setContentArray(18, 2, 0);
    EXPECT_EQ(board->checkToRemoveFullRowOrCol(18, 2, 0), 3);
    EXPECT_EQ(board->model().removeRows(), (std::vector<int>{2, 3, 4}));
    EXPECT_TRUE(board->model().removeCols().empty());
    const auto b = bursts(board);
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[0]->getPosition(), engine::Vec2(458, 230));
    EXPECT_EQ(b[1]->getPosition(), engine::Vec2(458, 322));
    EXPECT_EQ(b[2]->getPosition(), engine::Vec2(458, 414));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sounds_android/delete3lines.wav"});
}

TEST_F(LineClearing, PlaysOneSoundByTheNumberOfLines) {
    struct Case {
        int lines;
        std::string sound;
    };
    // Four lines share the sound of three; there is exactly one sound per clearing, not one per
    // line.
    const Case cases[] = {{1, "sounds_android/delete.ogg"},
                          {2, "sounds_android/delete2lines.mp3"},
                          {3, "sounds_android/delete3lines.wav"},
                          {4, "sounds_android/delete3lines.wav"}};
    for (const Case& k : cases) {
        ContentView* board = makeBoard(0);
        // A standing four in column 0 completing the first `lines` of rows 0 to 3.
        for (int r = 0; r < k.lines; ++r) fillRow(board, r, {0});
        host->takeAudio();
        board->setContentArray(7, 0, 0);
        EXPECT_EQ(board->checkToRemoveFullRowOrCol(7, 0, 0), k.lines);
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{k.sound}) << k.lines << " lines";
        board->removeFromParent();
    }
}

TEST_F(LineClearing, APlacementThatCompletesNothingChangesNothingElse) {
    ContentView* board = makeBoard(0);
    // A cross eraser in row 0 at column 4 covers rows 0 to 2 by columns 2 to 6 when it fires.
    board->putEraser(0, 4, 2);
    fillRow(board, 0, {9});
    board->setContentArray(17, 0, 9);
    ASSERT_EQ(board->checkToRemoveFullRowOrCol(17, 0, 9), 1);
    // 15 is the size of the area the eraser covers, three rows by five columns.
    ASSERT_EQ(board->model().checkCrossRewardScore(), 15);
    // The first clearing's sweep has to be over, or the checks on scheduling below would be about
    // that sweep. The child count is also taken only now, with the first burst already added.
    finishSweeps(board);
    host->takeAudio();
    const std::size_t children = board->getChildrenCount();

    board->setContentArray(9, 5, 2);
    EXPECT_EQ(board->checkToRemoveFullRowOrCol(9, 5, 2), 0);
    // The lists of the earlier clearing are emptied by a placement that completes nothing, while
    // the eraser's reward stays at 15.
    EXPECT_TRUE(board->model().removeRows().empty());
    EXPECT_TRUE(board->model().removeCols().empty());
    EXPECT_EQ(board->model().checkCrossRewardScore(), 15);
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_FALSE(board->isScheduled("removeSquareWithRows"));
    EXPECT_FALSE(board->isScheduled("removeSquareWithCols"));
    EXPECT_EQ(board->getChildrenCount(), children);  // no burst
    EXPECT_EQ(board->model().sumArray()[5], 3);
}

TEST_F(LineClearing, RowSweepRunsOutwardFromTheDropColumnToTheFartherEdge) {
    struct Case {
        int lastCol;
        int steps;
    };
    // A sweep needs start + 1 steps to reach column 0 and 9 - start to reach column 9, and the
    // larger number counts: 9 from column 0, 5 from column 4, 10 from column 9.
    for (const Case& k : {Case{0, 9}, Case{4, 5}, Case{9, 10}}) {
        SCOPED_TRACE("lastCol " + std::to_string(k.lastCol));
        ContentView* board = makeBoard(0);
        // A standing two completing rows 3 and 4: both rows are greyed in step.
        fillRow(board, 3, {k.lastCol});
        fillRow(board, 4, {k.lastCol});
        board->setContentArray(16, 3, k.lastCol);
        ASSERT_EQ(board->checkToRemoveFullRowOrCol(16, 3, k.lastCol), 2);
        ASSERT_EQ(board->model().removeRows(), (std::vector<int>{3, 4}));
        // Clearing only schedules the sweep; no picture turns grey before the first step.
        EXPECT_TRUE(greyColumnsOfRow(board, 3).empty());
        int steps = 0;
        // The cap of 20, twice the longest sweep, ends the loop if the sweep never unschedules
        // itself; the step count then fails the test.
        while (board->isScheduled("removeSquareWithRows") && steps < 20) {
            host->step();
            ++steps;
            EXPECT_EQ(greyColumnsOfRow(board, 3), sweptAfter(k.lastCol, steps)) << "step " << steps;
            EXPECT_EQ(greyColumnsOfRow(board, 4), sweptAfter(k.lastCol, steps)) << "step " << steps;
        }
        EXPECT_EQ(steps, k.steps);
        EXPECT_EQ(greyColumnsOfRow(board, 3).size(), 10u);
        board->removeFromParent();
    }
}

TEST_F(LineClearing, ColumnSweepRunsOutwardFromTheDropRow) {
    struct Case {
        int lastRow;
        int steps;
    };
    // The step counts are those of the row sweep, with the drop row in place of the drop column.
    for (const Case& k : {Case{0, 9}, Case{4, 5}, Case{9, 10}}) {
        SCOPED_TRACE("lastRow " + std::to_string(k.lastRow));
        ContentView* board = makeBoard(0);
        fillCol(board, 2, {k.lastRow});
        board->setContentArray(17, k.lastRow, 2);
        ASSERT_EQ(board->checkToRemoveFullRowOrCol(17, k.lastRow, 2), 1);
        int steps = 0;
        while (board->isScheduled("removeSquareWithCols") && steps < 20) {
            host->step();
            ++steps;
            EXPECT_EQ(greyRowsOfColumn(board, 2), sweptAfter(k.lastRow, steps)) << "step " << steps;
        }
        EXPECT_EQ(steps, k.steps);
        board->removeFromParent();
    }
}

TEST_F(LineClearing, ARowHoldingABarrierNeverClears) {
    ContentView* board = makeBoard(1);
    // Barriers are stored as row * 10 + column, so dividing by 10 gives the row.
    const int row = board->model().badCells()[0] / 10;
    std::vector<int> skip;
    int last = -1;
    for (int c = 0; c < 10; ++c) {
        // Several barriers may share this row. All are skipped so that fillRow does not overwrite
        // them, and the first column without a barrier is kept open for the piece.
        if (code(board, row, c) == -1) {
            skip.push_back(c);
        } else if (last < 0) {
            last = c;
        }
    }
    // Counted before the open column joins the list, which would otherwise be taken for a barrier.
    const int barriers = static_cast<int>(skip.size());
    skip.push_back(last);
    fillRow(board, row, skip);
    board->setContentArray(17, row, last);
    EXPECT_EQ(board->checkToRemoveFullRowOrCol(17, row, last), 0);
    EXPECT_TRUE(board->model().removeRows().empty());
    // With b barriers the other 10 - b cells are blocks, so the sum is (10 - b) - b: 8 for one
    // barrier, 6 for two. A row with a barrier cannot reach the 10 of a full one.
    EXPECT_EQ(board->model().sumArray()[row], 10 - 2 * barriers);
    for (int c = 0; c < 10; ++c) EXPECT_NE(code(board, row, c), 0) << "column " << c;
}

TEST_F(LineClearing, APieceDroppedDuringASweepKeepsItsPictureAndTheOldLineStillGoesGrey) {
    ContentView* board = makeBoard(0);
    fillRow(board, 0, {0});
    board->setContentArray(17, 0, 0);
    ASSERT_EQ(board->checkToRemoveFullRowOrCol(17, 0, 0), 1);
    host->step();
    host->step();  // columns 0 to 2 grey, 3 to 9 still coloured
    ASSERT_EQ(greyColumnsOfRow(board, 0), sweptAfter(0, 2));

    // The model already holds 0 in these cells, so the piece may land there although the pictures
    // are still coloured.
    board->setContentArray(15, 0, 8);  // onto the cleared, not yet grey cells (0,8) and (0,9)
    EXPECT_EQ(board->checkToRemoveFullRowOrCol(15, 0, 8), 0);
    // Twelve steps outlast the longest sweep of ten, so a sweep still running would show by
    // greying the new piece.
    for (int i = 0; i < 12; ++i) host->step();
    for (int c = 0; c < 8; ++c) EXPECT_EQ(picture(board, 0, c), "img_gray.png") << "column " << c;
    EXPECT_EQ(picture(board, 0, 8), "img_lightred.png");
    EXPECT_EQ(picture(board, 0, 9), "img_lightred.png");
    EXPECT_EQ(code(board, 0, 8), 1);
}

TEST_F(LineClearing, PlacingDuringASweepEndsItBeforeWritingThePiece) {
    ContentView* board = makeBoard(0);
    fillRow(board, 2, {4});
    board->setContentArray(17, 2, 4);
    ASSERT_EQ(board->checkToRemoveFullRowOrCol(17, 2, 4), 1);
    // One step from column 4 greys columns 4 and 5 only.
    host->step();
    board->setContentArray(6, 2, 6);  // (2,6) to (2,9), not yet grey
    EXPECT_FALSE(board->isScheduled("removeSquareWithRows"));
    // No step has run since the drop, so columns 0 to 3 were greyed by the placement itself. Doing
    // that after writing the piece would grey the piece as well.
    for (int c = 0; c < 6; ++c) EXPECT_EQ(picture(board, 2, c), "img_gray.png") << "column " << c;
    for (int i = 0; i < 12; ++i) host->step();
    for (int c = 6; c < 10; ++c) EXPECT_EQ(picture(board, 2, c), "img_pink.png") << "column " << c;
}

TEST_F(LineClearing, ASecondClearingDuringASweepFinishesTheFirstAndRunsItsOwnInFull) {
    ContentView* board = makeBoard(0);
    fillRow(board, 0, {0});
    fillRow(board, 5, {9});
    board->setContentArray(17, 0, 0);
    ASSERT_EQ(board->checkToRemoveFullRowOrCol(17, 0, 0), 1);
    host->step();
    // This placement ends the first sweep, before the check below starts one for row 5.
    board->setContentArray(17, 5, 9);
    ASSERT_EQ(board->checkToRemoveFullRowOrCol(17, 5, 9), 1);
    EXPECT_EQ(greyColumnsOfRow(board, 0).size(), 10u);  // the first sweep ended at once
    EXPECT_TRUE(greyColumnsOfRow(board, 5).empty());
    int steps = 0;
    while (board->isScheduled("removeSquareWithRows") && steps < 20) {
        host->step();
        ++steps;
    }
    // Column 9 to column 0 takes the full ten steps, so the second sweep starts its count afresh
    // and takes over nothing from the step already run.
    EXPECT_EQ(steps, 10);
    EXPECT_EQ(greyColumnsOfRow(board, 5).size(), 10u);
}

class LineClearingOnATablet : public CoreTest {
protected:
    // The size comes from an override, so a test for another screen needs its own fixture class;
    // the tests above run with the size CoreTest gives.
    std::pair<float, float> frameSize() const override { return {1536, 2048}; }
};

TEST_F(LineClearingOnATablet, BurstsAreLargerOnATablet) {
    ContentView* board = makeBoard(0);
    fillRow(board, 1, {3});
    board->setContentArray(17, 1, 3);
    ASSERT_EQ(board->checkToRemoveFullRowOrCol(17, 1, 3), 1);
    const auto b = bursts(board);
    ASSERT_EQ(b.size(), 1u);
    // The same burst has a scale of 0.7 in the tests above.
    EXPECT_FLOAT_EQ(b[0]->getScale(), 0.9f);
}
