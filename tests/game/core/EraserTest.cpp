// Eraser cells of Funny: laying them, and what fires when a cleared line reaches them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "CoreFixture.h"

namespace {

// The values match the order of kEraserOverlay, which is indexed with them, and the range of the
// kind draw, lrand48() % 3.
constexpr int kRow = 0, kCol = 1, kCross = 2;

// Completes row `row` by placing its last single cell at a column away from `avoidCol`.
int completeRow(ContentView* board, int row, int avoidCol) {
    // The last block goes to column 9, or to column 0 if 9 is the one to avoid. Passing -1 avoids
    // nothing and gives 9.
    const int last = avoidCol == 9 ? 0 : 9;
    CoreTest::fillRow(board, row, {last});
    board->setContentArray(17, row, last);
    // The row has nine blocks until the line before this one, so this check is the first to see it
    // full. The result is the number of rows and columns cleared, including those that erasers
    // add.
    return board->checkToRemoveFullRowOrCol(17, row, last);
}

// The bursts come in the order of the board's children, which the chain tests read as the order of
// firing.
std::vector<engine::ParticleSystem*> crossBursts(ContentView* board) {
    std::vector<engine::ParticleSystem*> out;
    for (engine::ParticleSystem* p : CoreTest::bursts(board)) {
        if (p->getFileName() == "ZelkstarCross.plist") out.push_back(p);
    }
    return out;
}

int erasersOn(ContentView* board) {
    int n = 0;
    // hasEraser answers a bool, which adds 0 or 1.
    for (int p = 0; p < 100; ++p) n += board->model().hasEraser(p);
    return n;
}

}  // namespace

using Eraser = CoreTest;

TEST_F(Eraser, ANewFunnyBoardHoldsOneEraserOnAnEmptyCellDrawnFromTheClock) {
    // The board seeds the same generator from the same clock. Host time stands still between here
    // and makeBoard, so both get the same sequence. The position must be drawn before the kind, or
    // the two predictions would swap numbers.
    srand48(static_cast<long>(engine::WallClock::time()));
    const int position = static_cast<int>(lrand48() % 100);
    const int kind = static_cast<int>(lrand48() % 3);
    ContentView* board = makeBoard(2);
    EXPECT_EQ(erasersOn(board), 1);
    EXPECT_EQ(board->model().eraserAt(position), kind);
    EXPECT_EQ(overlay(board, position / 10, position % 10), kEraserOverlay[kind]);
    EXPECT_EQ(board->model().contentArray()[position], 0);
    // Exactly one sound also shows that just one eraser was laid while the board was made.
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sounds_android/addEffect.wav"});
}

TEST_F(Eraser, RowAndColumnErasersAddTheirLineAndTheNeighboursOnTheBoard) {
    struct Case {
        int kind, row, col;
        std::vector<int> rows, cols;
    };
    // The expected lists give the eraser's own line first, then the lower neighbour, then the
    // higher: row 5 gives 5, 4, 6. At an edge the missing neighbour is left out, so row 0 gives 0,
    // 1 and row 9 gives 9, 8. With a column eraser, the completed row stays the one row in the
    // list.
    const Case cases[] = {
        {kRow, 5, 3, {5, 4, 6}, {}}, {kRow, 0, 3, {0, 1}, {}},  {kRow, 9, 3, {9, 8}, {}},
        {kCol, 2, 9, {2}, {9, 8}},   {kCol, 2, 0, {2}, {0, 1}}, {kCol, 2, 4, {2}, {4, 3, 5}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("kind " + std::to_string(k.kind) + " at " + std::to_string(k.row) + "," + std::to_string(k.col));
        ContentView* board = makeBoard(0);
        // A block in every other line the eraser should clear, so that emptying shows.
        for (int r : k.rows) {
            if (r != k.row) fill(board, {{r, 5}});
        }
        for (int c : k.cols) {
            // Row 7 lies outside the completed row in all these cases, so a block there can be
            // emptied by the column eraser alone.
            if (k.row != 7) fill(board, {{7, c}});
        }
        board->putEraser(k.row, k.col, k.kind);
        const int lines = completeRow(board, k.row, k.col);
        // The comparison covers the order as well as the contents, so a change in the order in
        // which neighbours are added fails here.
        EXPECT_EQ(board->model().removeRows(), k.rows);
        EXPECT_EQ(board->model().removeCols(), k.cols);
        // A row eraser in row 5 gives 3 rows. A column eraser at (2, 9) gives the completed row
        // and 2 columns, also 3.
        EXPECT_EQ(lines, static_cast<int>(k.rows.size() + k.cols.size()));
        for (int r : k.rows) {
            for (int c = 0; c < 10; ++c) EXPECT_EQ(code(board, r, c), 0) << r << "," << c;
        }
        for (int c : k.cols) {
            for (int r = 0; r < 10; ++r) EXPECT_EQ(code(board, r, c), 0) << r << "," << c;
        }
        EXPECT_FALSE(board->model().hasEraser(k.row * 10 + k.col));
        EXPECT_EQ(overlay(board, k.row, k.col), "");
        // This has to be a copy, because resetSumArray rewrites the array in place. Comparing the
        // two shows that the sums kept up during the clearing equal a fresh count.
        std::array<int, 20> sums = board->model().sumArray();
        board->model().resetSumArray();
        EXPECT_EQ(sums, board->model().sumArray());
        // The codes are emptied at once, but the pictures turn grey step by step, so the sweeps
        // must run out before the pictures are compared.
        finishSweeps(board);
        for (int r : k.rows) {
            for (int c = 0; c < 10; ++c) EXPECT_EQ(picture(board, r, c), "img_gray.png") << r << "," << c;
        }
        board->removeFromParent();
    }
}

TEST_F(Eraser, ACrossEmptiesItsSquareAtOnceAndRewardsEveryCellOfIt) {
    struct Case {
        int row, col, reward;
        engine::Vec2 burst;
    };
    // The square reaches two cells each way and is cut off at the edges: (4, 4) has 5 * 5 = 25
    // cells, (0, 0) has 3 * 3 = 9 and (0, 5) has 3 * 5 = 15. The burst lies at (col * 92 + 46, row
    // * 92 + 94), so (4, 4) gives (414, 462).
    const Case cases[] = {{4, 4, 25, {414, 462}}, {0, 0, 9, {46, 94}}, {0, 5, 15, {506, 94}}, {9, 9, 9, {874, 922}}};
    for (const Case& k : cases) {
        SCOPED_TRACE("cross at " + std::to_string(k.row) + "," + std::to_string(k.col));
        ContentView* board = makeBoard(0);
        // Blocks all over the square, so that emptying shows.
        for (int r = k.row - 2; r <= k.row + 2; ++r) {
            for (int c = k.col - 2; c <= k.col + 2; ++c) {
                // Places off the board are skipped, and so is the cross's own row, which
                // completeRow fills.
                if (r >= 0 && r < 10 && c >= 0 && c < 10 && r != k.row) fill(board, {{r, c}});
            }
        }
        board->putEraser(k.row, k.col, kCross);
        // The cross does not add to the count of lines, which holds just the completed row. Its
        // gain is read from checkCrossRewardScore.
        EXPECT_EQ(completeRow(board, k.row, k.col), 1);
        EXPECT_EQ(board->model().checkCrossRewardScore(), k.reward);
        for (int r = k.row - 2; r <= k.row + 2; ++r) {
            for (int c = k.col - 2; c <= k.col + 2; ++c) {
                if (r < 0 || r >= 10 || c < 0 || c >= 10) continue;
                EXPECT_EQ(code(board, r, c), 0) << r << "," << c;
                EXPECT_EQ(picture(board, r, c), "img_gray.png") << r << "," << c;  // before any sweep step
            }
        }
        const auto crosses = crossBursts(board);
        ASSERT_EQ(crosses.size(), 1u);
        EXPECT_EQ(crosses[0]->getPosition(), k.burst);
        EXPECT_FLOAT_EQ(crosses[0]->getScale(), 1.5f);
        EXPECT_FALSE(board->model().hasEraser(k.row * 10 + k.col));
        EXPECT_EQ(overlay(board, k.row, k.col), "");
        board->removeFromParent();
    }
}

TEST_F(Eraser, ARowEraserInsideACrossSquareAddsItsRowsWithinTheBoard) {
    struct Case {
        int eraserRow;
        std::vector<int> rows;
    };
    // The cross at (7, 5) covers rows 5 to 9, so both row erasers are in reach. The one in row 9
    // adds 9 and 8, as row 10 does not exist. The one in row 8 adds 8 and 9, and its lower
    // neighbour 7 is not listed a second time.
    for (const Case& k : {Case{9, {7, 9, 8}}, Case{8, {7, 8, 9}}}) {
        ContentView* board = makeBoard(0);
        board->putEraser(7, 5, kCross);
        board->putEraser(k.eraserRow, 4, kRow);
        completeRow(board, 7, 5);
        EXPECT_EQ(board->model().removeRows(), k.rows) << "row eraser in row " << k.eraserRow;
        // Apart from row 7 the square was empty of blocks, so the reward counts cells and not the
        // blocks in them.
        EXPECT_EQ(board->model().checkCrossRewardScore(), 25);
        EXPECT_EQ(erasersOn(board), 0);
        board->removeFromParent();
    }
}

TEST_F(Eraser, ARowEraserInAClearedColumnAloneRerunsTheCheckForItsRows) {
    ContentView* board = makeBoard(0);
    board->putEraser(3, 6, kRow);
    board->putEraser(2, 1, kCol);  // in row 2, which only the re-run scans
    fillCol(board, 6, {9});
    // This completes column 6 while no row is full. The row eraser at (3, 6) is thus reached
    // through the column.
    board->setContentArray(17, 9, 6);
    const int lines = board->checkToRemoveFullRowOrCol(17, 9, 6);
    // Rows added when no row had been cleared have not been scanned for erasers, and this flag
    // asks for the second pass. It still reads true after the check has returned.
    EXPECT_TRUE(board->model().needRecheck());
    EXPECT_EQ(board->model().removeRows(), (std::vector<int>{3, 2, 4}));
    // The first pass clears column 6. The second finds the column eraser in row 2, which adds its
    // own column 1 and then 0 and 2.
    EXPECT_EQ(board->model().removeCols(), (std::vector<int>{6, 1, 0, 2}));
    // Three rows and four columns.
    EXPECT_EQ(lines, 7);
    EXPECT_EQ(erasersOn(board), 0);
    EXPECT_EQ(overlay(board, 2, 1), "");
}

TEST_F(Eraser, ARowEraserInAClearedColumnBesideAClearedRowLeavesItsRowsUnscanned) {
    ContentView* board = makeBoard(0);
    board->putEraser(3, 6, kRow);
    board->putEraser(2, 1, kCol);
    // Column 6 and row 0 are both left one block short at the cell they share, so a single
    // placement completes the two together.
    fillCol(board, 6, {0});
    fillRow(board, 0, {6});
    board->setContentArray(17, 0, 6);  // completes row 0 and column 6
    const int lines = board->checkToRemoveFullRowOrCol(17, 0, 6);
    // A cleared row is already in the list, so the rows added through the column bring no second
    // pass, unlike in the test above.
    EXPECT_FALSE(board->model().needRecheck());
    EXPECT_EQ(board->model().removeRows(), (std::vector<int>{0, 3, 2, 4}));
    EXPECT_EQ(board->model().removeCols(), (std::vector<int>{6}));
    // Rows 0, 3, 2 and 4 with column 6. The eraser at (2, 1) adds no columns.
    EXPECT_EQ(lines, 5);
    // The column eraser's row was cleared but never scanned: it keeps its mark for later.
    EXPECT_EQ(code(board, 2, 1), 0);
    EXPECT_TRUE(board->model().hasEraser(2 * 10 + 1));
    EXPECT_EQ(overlay(board, 2, 1), "img_effect_vert.png");
}

// The second cross is reached while the first one still has its mark, since row 3 is visited
// before row 4. The second's square covers (4, 2), finds that mark and sets the first off once
// more.
TEST_F(Eraser, ACrossReachedThroughAnotherCrossBeforeItsCentreFiresAgain) {
    ContentView* board = makeBoard(0);
    board->putEraser(4, 2, kCross);  // fired by the cleared row 4
    board->putEraser(3, 3, kCross);  // in the first cross's square, visited before its centre
    completeRow(board, 4, 2);
    // First cross 25, the second 25, the first again through the second's square 25.
    EXPECT_EQ(board->model().checkCrossRewardScore(), 75);
    const auto crosses = crossBursts(board);
    // One burst for each firing, not for each cross: first, second, first again.
    ASSERT_EQ(crosses.size(), 3u);
    EXPECT_EQ(crosses[0]->getPosition(), engine::Vec2(2 * 92 + 46, 4 * 92 + 94));
    EXPECT_EQ(crosses[1]->getPosition(), engine::Vec2(3 * 92 + 46, 3 * 92 + 94));
    EXPECT_EQ(crosses[2]->getPosition(), engine::Vec2(2 * 92 + 46, 4 * 92 + 94));
    // The chain ends because the marks are used up, even though one cross fired twice.
    EXPECT_EQ(erasersOn(board), 0);
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            const bool inFirst = r >= 2 && r <= 6 && c >= 0 && c <= 4;
            const bool inSecond = r >= 1 && r <= 5 && c >= 1 && c <= 5;
            // Either square is enough for a cell to be grey already, as no frame has run since the
            // check.
            if (inFirst || inSecond) {
                EXPECT_EQ(picture(board, r, c), "img_gray.png") << r << "," << c;
            }
        }
    }
}

// By the time (5, 3) is reached, the mark at (4, 2) is gone. The second square covers that cell
// but finds nothing to fire, which leaves two rewards of 25.
TEST_F(Eraser, ACrossAfterItsCentreFiresOnlyOnce) {
    ContentView* board = makeBoard(0);
    board->putEraser(4, 2, kCross);
    board->putEraser(5, 3, kCross);  // above the first cross's centre: reached after it
    completeRow(board, 4, 2);
    EXPECT_EQ(board->model().checkCrossRewardScore(), 50);
    EXPECT_EQ(crossBursts(board).size(), 2u);
}

TEST_F(Eraser, LayingOnACellWithAnEraserReplacesItsKindAndOverlay) {
    ContentView* board = makeBoard(2);
    clearErasers(board);
    // The draw depends on the clock in whole seconds. Moving on by one second gives addEffect
    // another seed than the one the new board used.
    host->advance(1.0);
    srand48(static_cast<long>(engine::WallClock::time()));
    const int position = static_cast<int>(lrand48() % 100);
    const int kind = static_cast<int>(lrand48() % 3);
    // The next kind, wrapping from 2 to 0, is sure to differ from the one about to be drawn, so a
    // replacement can be told from an eraser left as it was.
    board->putEraser(position / 10, position % 10, (kind + 1) % 3);
    board->addEffect();
    EXPECT_EQ(board->model().eraserAt(position), kind);
    EXPECT_EQ(overlay(board, position / 10, position % 10), kEraserOverlay[kind]);
    // The old overlay must leave the cell, or it would stay as a third child under the new one.
    EXPECT_EQ(board->getCellAtRowAndCol(position / 10, position % 10)->getChildrenCount(),
              2u);  // the picture and one overlay
    EXPECT_EQ(erasersOn(board), 1);
}

TEST_F(Eraser, ARowOrColumnEraserIsNotLaidOnABlockInALineThatHasOneOfItsKind) {
    ContentView* board = makeBoard(2);
    clearErasers(board);
    int position = 0, kind = kCross;
    // Find a second whose draw is a row or column eraser (a cross is never redrawn).
    for (int s = 0; s < 30 && kind == kCross; ++s) {
        host->advance(1.0);
        // Seeding again for every second tried repeats what addEffect will do at that time. The
        // seed of the last round stays in force after the loop, so the next draw is the third of
        // the same sequence.
        srand48(static_cast<long>(engine::WallClock::time()));
        position = static_cast<int>(lrand48() % 100);
        kind = static_cast<int>(lrand48() % 3);
    }
    // If all 30 seconds had drawn a cross, the rest would test nothing, as crosses are not sent
    // on.
    ASSERT_NE(kind, kCross);
    const int row = position / 10, col = position % 10;
    // The draw after the kind is where it lands instead (the drawn block is the only cell that
    // sends it on).
    int landing = static_cast<int>(lrand48() % 100);
    while (landing == position) landing = static_cast<int>(lrand48() % 100);
    // The block is needed as well as the eraser in the same line. Both have to be in place before
    // addEffect draws this cell.
    fill(board, {{row, col}});
    // The other eraser lies five cells along the same line, wrapping at 10, so it cannot be on the
    // drawn cell. For position 37, a row eraser goes to 32 and a column eraser to 87.
    const int existing = kind == kRow ? row * 10 + (col + 5) % 10 : ((row + 5) % 10) * 10 + col;
    board->putEraser(existing / 10, existing % 10, kind);
    board->addEffect();
    EXPECT_FALSE(board->model().hasEraser(row * 10 + col));
    EXPECT_EQ(board->model().eraserAt(landing), kind);
    // If the new eraser lands on the existing one it replaces it, which leaves one mark instead of
    // two.
    EXPECT_EQ(erasersOn(board), landing == existing ? 1 : 2);
}

TEST_F(Eraser, SameKindInALineIsFoundOnlyForRowAndColumnErasers) {
    ContentView* board = makeBoard(0);
    board->putEraser(3, 7, kRow);
    board->putEraser(6, 2, kCol);
    board->putEraser(1, 1, kCross);
    // Column 0 has no eraser of its own here: the one at (3, 7) is found because a row eraser is
    // looked for along the whole row.
    EXPECT_TRUE(board->model().containSameEffectInRowOrCol(3, 0, kRow));
    EXPECT_FALSE(board->model().containSameEffectInRowOrCol(6, 0, kRow));  // a column eraser there
    EXPECT_TRUE(board->model().containSameEffectInRowOrCol(0, 2, kCol));
    EXPECT_FALSE(board->model().containSameEffectInRowOrCol(0, 7, kCol));  // a row eraser there
    // The cell asked about holds a cross itself, and the answer is still no.
    EXPECT_FALSE(board->model().containSameEffectInRowOrCol(1, 1, kCross));
}

TEST_F(Eraser, AboutThreeClearingsInTenLayANewEraserInFunnyOnly) {
    for (int gameType : {2, 0}) {
        ContentView* board = makeBoard(gameType);
        clearErasers(board);
        // Drops the sound of the eraser that a new Funny board comes with, which would otherwise
        // count as laid by a clearing.
        host->takeAudio();
        int laid = 0;
        const int clearings = 200;
        for (int n = 0; n < clearings; ++n) {
            // An eraser left from the last round could clear further lines and blur the count.
            clearErasers(board);  // keep the check itself from clearing more
            // The codes of a cleared row are emptied at once, so the same ten rows can be filled
            // again and again without running a frame.
            completeRow(board, n % 10, -1);
            // effectsPlayed empties the audio list as it reads, so a sound is counted in one round
            // and not again in the next.
            for (const std::string& e : effectsPlayed()) laid += e == "sounds_android/addEffect.wav";
        }
        if (gameType == 2) {
            // Three in ten of 200 clearings is 60. The count is random, so anything from 41 to 79
            // passes.
            EXPECT_GT(laid, clearings * 2 / 10);
            EXPECT_LT(laid, clearings * 4 / 10);
        } else {
            // The chance of a new eraser belongs to Funny alone, so here not one of the 200
            // clearings may lay any.
            EXPECT_EQ(laid, 0);
        }
        board->removeFromParent();
    }
}
