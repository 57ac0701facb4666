// Barrier cells of Difficult: laid with a new board, moved with the score, blocking lines.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "CoreFixture.h"

namespace {

// The positions a barrier batch draws right now: reseeded from the clock, redrawing a position
// already taken in the batch.
std::vector<int> predictedBarriers() {
    // The seed is a whole number of seconds, so a prediction matches the board's own draw only
    // while the clock stays in the same second. Tests advance the host by 1.0 to get other
    // positions.
    srand48(static_cast<long>(engine::WallClock::time()));
    std::vector<int> out;
    while (out.size() < 3) {
        // A position is row times ten plus column, from 0 to 99; 45 is row 4, column 5.
        const int p = static_cast<int>(lrand48() % 100);
        // A repeated position is dropped but has still used up a number of the sequence, so the
        // later draws shift just as they do on the board.
        if (std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
    return out;
}

std::vector<std::string> barrierLines(const std::vector<std::string>& log) {
    std::vector<std::string> out;
    for (const std::string& line : log) {
        // Searching backwards from index 0 can match only at the start of the line, which makes
        // this a prefix test.
        if (line.rfind("bad cell position is ", 0) == 0) out.push_back(line);
    }
    return out;
}

// Position 45 gives "bad cell position is 4,5", the row before the column.
std::string lineFor(int position) {
    return "bad cell position is " + std::to_string(position / 10) + "," + std::to_string(position % 10);
}

}  // namespace

using Barrier = CoreTest;

TEST_F(Barrier, ANewDifficultBoardHasThreeDistinctBarriersDrawnFromTheClock) {
    // Predicted in the same clock second in which the board is made, so both start from the same
    // seed.
    const std::vector<int> expected = predictedBarriers();
    ContentView* board = makeBoard(1);
    EXPECT_EQ(std::vector<int>(board->model().badCells().begin(), board->model().badCells().end()), expected);
    std::set<int> codes;
    int count = 0;
    for (int p = 0; p < 100; ++p) {
        const bool barrier = std::find(expected.begin(), expected.end(), p) != expected.end();
        EXPECT_EQ(board->model().contentArray()[p], barrier ? -1 : 0) << p;
        EXPECT_EQ(overlay(board, p / 10, p % 10), barrier ? "img_effect_barrier.png" : "") << p;
        EXPECT_EQ(picture(board, p / 10, p % 10), "img_gray.png");
        EXPECT_FALSE(board->model().hasEraser(p));
        count += barrier;
    }
    EXPECT_EQ(count, 3);
    // Each barrier takes 1 off its row and its column.
    for (int i = 0; i < 10; ++i) {
        int inRow = 0, inCol = 0;
        for (int p : expected) {
            // The comparison adds 0 or 1. Barriers at 12, 15 and 40, for example, give row 1 a sum
            // of -2 and row 4 a sum of -1.
            inRow += p / 10 == i;
            inCol += p % 10 == i;
        }
        EXPECT_EQ(board->model().sumArray()[i], -inRow);
        EXPECT_EQ(board->model().sumArray()[10 + i], -inCol);
    }
    // The lines must come in the order of the draws, not in the order of the positions.
    EXPECT_EQ(barrierLines(host->takeLog()),
              (std::vector<std::string>{lineFor(expected[0]), lineFor(expected[1]), lineFor(expected[2])}));
    // One sound belongs to the whole batch, not one to each barrier.
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sounds_android/addBadCell.wav"});
}

TEST_F(Barrier, OtherGameTypesHaveNoBarriersAndNothingToMove) {
    for (int gameType : {0, 2}) {
        ContentView* board = makeBoard(gameType);
        fill(board, {{0, 0}});
        // Forgets the sounds played so far, so that the check below sees only those of the move.
        host->takeAudio();
        board->changeBadCellPosition();
        for (int p = 0; p < 100; ++p) EXPECT_NE(board->model().contentArray()[p], -1);
        EXPECT_EQ(code(board, 0, 0), 1);  // the first recorded position is not emptied
        EXPECT_TRUE(effectsPlayed().empty());
        board->removeFromParent();
    }
}

TEST_F(Barrier, MovingOntoBlocksDestroysThemAndFreesTheOldCells) {
    ContentView* board = makeBoard(1);
    // Copied now, because badCells() gives the new positions once the barriers have moved.
    const std::vector<int> old(board->model().badCells().begin(), board->model().badCells().end());
    for (int p = 0; p < 100; ++p) {
        // Fills the 97 cells that hold no barrier, so a barrier that moves must land on a block or
        // on a place just freed.
        if (board->model().contentArray()[p] == 0) fill(board, {{p / 10, p % 10}});
    }
    host->advance(1.0);  // the next second: new draws
    const std::vector<int> moved = predictedBarriers();
    host->takeLog();
    host->takeAudio();
    board->changeBadCellPosition();
    EXPECT_EQ(std::vector<int>(board->model().badCells().begin(), board->model().badCells().end()), moved);
    for (int p = 0; p < 100; ++p) {
        SCOPED_TRACE("position " + std::to_string(p));
        const bool now = std::find(moved.begin(), moved.end(), p) != moved.end();
        const bool before = std::find(old.begin(), old.end(), p) != old.end();
        // Tested before the old positions, since a place drawn again is in both lists and must
        // hold a barrier, not an empty cell.
        if (now) {
            EXPECT_EQ(board->model().contentArray()[p], -1);
            EXPECT_EQ(overlay(board, p / 10, p % 10), "img_effect_barrier.png");
            EXPECT_EQ(picture(board, p / 10, p % 10), "img_gray.png");  // a block here is gone
        } else if (before) {
            EXPECT_EQ(board->model().contentArray()[p], 0);
            EXPECT_EQ(overlay(board, p / 10, p % 10), "");
            EXPECT_EQ(picture(board, p / 10, p % 10), "img_gray.png");
        } else {
            EXPECT_EQ(board->model().contentArray()[p], 1);
            EXPECT_EQ(picture(board, p / 10, p % 10), "img_yellowgreen.png");
        }
    }
    // Keeps the sums as the move left them, then has them recomputed from the codes; equality
    // shows that the move kept both in step.
    std::array<int, 20> sums = board->model().sumArray();
    board->model().resetSumArray();
    EXPECT_EQ(sums, board->model().sumArray());
    EXPECT_EQ(barrierLines(host->takeLog()),
              (std::vector<std::string>{lineFor(moved[0]), lineFor(moved[1]), lineFor(moved[2])}));
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sounds_android/addBadCell.wav"});
}

TEST_F(Barrier, ARowOfNineBlocksAndABarrierNeverClearsAndKeepsItsBlocksWhenTheBarrierLeaves) {
    ContentView* board = makeBoard(1);
    // Replaces the drawn barriers with known ones: 45 lies in the row under test, the other two
    // outside it.
    board->setBadCells({45, 0, 99});
    fillRow(board, 4, {5});
    // Nine blocks and one barrier: 9 - 1 = 8, short of the 10 that a full row has.
    EXPECT_EQ(board->model().sumArray()[4], 8);
    EXPECT_EQ(board->checkToRemoveFullRowOrCol(17, 4, 9), 0);
    host->advance(1.0);
    board->changeBadCellPosition();
    const std::vector<int> moved(board->model().badCells().begin(), board->model().badCells().end());
    for (int c = 0; c < 10; ++c) {
        const bool barrier = std::find(moved.begin(), moved.end(), 40 + c) != moved.end();
        // Column 5 is empty once its barrier has left, unless a new one is drawn there; the blocks
        // beside it stay unless a barrier lands on them.
        EXPECT_EQ(code(board, 4, c), barrier ? -1 : (c == 5 ? 0 : 1)) << "column " << c;
    }
    EXPECT_LT(board->model().sumArray()[4], 10);
    EXPECT_TRUE(board->model().removeRows().empty());
}

TEST_F(Barrier, ABarrierLandingOnTheOnlyPlaceLeftEndsTheGame) {
    ContentView* board = makeBoard(1);
    host->advance(1.0);
    const int target = predictedBarriers()[0];  // where the first moved barrier will land
    // The cell beside the target completes a hole for a lying two. It is the right neighbour, or
    // the left one in column 9, so 37 pairs with 38 and 39 also with 38.
    const int partner = target % 10 < 9 ? target + 1 : target - 1;
    // True for a cell itself and the eight cells around it.
    auto near = [](int a, int b) { return std::abs(a / 10 - b / 10) <= 1 && std::abs(a % 10 - b % 10) <= 1; };
    // The old barriers turn into empty cells when they move. They are kept away from the hole and
    // from one another, so that no two freed cells, and no freed cell with the partner, can make
    // room for the piece.
    std::vector<int> old;
    for (int p = 0; p < 100 && old.size() < 3; ++p) {
        if (near(p, target) || near(p, partner)) continue;
        if (std::any_of(old.begin(), old.end(), [&](int o) { return near(o, p); })) continue;
        old.push_back(p);
    }
    ASSERT_EQ(old.size(), 3u);
    board->setBadCells({old[0], old[1], old[2]});
    for (int p = 0; p < 100; ++p) {
        // Leaves the hole of two cells as the only empty place on the board.
        if (p != target && p != partner && board->model().contentArray()[p] == 0) fill(board, {{p / 10, p % 10}});
    }
    std::vector<engine::RefPtr<Square>> tray;
    Square* two = Square::create();
    two->createRandomSquare(15);
    two->type = 15;
    tray.emplace_back(two);
    // The piece still fits into the hole, so the end of the game below can come only from the
    // move.
    ASSERT_FALSE(board->isGameOver(tray));
    board->changeBadCellPosition();
    // Confirms the premise that the first barrier took the target cell, which leaves the partner
    // without an empty neighbour.
    ASSERT_EQ(board->model().badCells()[0], target);
    EXPECT_TRUE(board->isGameOver(tray));
}
