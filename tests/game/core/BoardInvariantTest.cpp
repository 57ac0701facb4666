// Long random games in every game type: after each legal placement the sums, the barriers, the
// eraser marks, the cleared lines and the pictures agree with the content codes.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "CoreFixture.h"

namespace {

// Plays seeded random games of 250 moves on a real board view and recomputes from the content
// codes what the model and the pictures should show. For each move a tray of three types is drawn,
// legalAnchors searches the whole board for places, and the piece is written with setContentArray
// before checkToRemoveFullRowOrCol clears lines. The consistency check follows at once, whereas
// the pictures are compared only after finishSweeps, since they may lag behind the codes.
std::vector<std::pair<int, int>> legalAnchors(const ContentView* board, int type) {
    std::vector<std::pair<int, int>> out;
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            if (board->model().fits(type, r, c)) out.emplace_back(r, c);
        }
    }
    return out;
}

// The assertions inside return only from this function, so callers wrap it in
// ASSERT_NO_FATAL_FAILURE to stop the test as well.
void expectModelConsistent(ContentView* board, int gameType) {
    for (int i = 0; i < 10; ++i) {
        int rowSum = 0, colSum = 0;
        for (int j = 0; j < 10; ++j) {
            // Barriers enter as -1, so a line of nine blocks and one barrier sums to 8.
            rowSum += board->model().contentArray()[i * 10 + j];
            colSum += board->model().contentArray()[j * 10 + i];
        }
        ASSERT_EQ(board->model().sumArray()[i], rowSum) << "row " << i;
        ASSERT_EQ(board->model().sumArray()[10 + i], colSum) << "column " << i;
    }
    int barriers = 0;
    for (int p = 0; p < 100; ++p) {
        const int v = board->model().contentArray()[p];
        ASSERT_TRUE(v == 0 || v == 1 || v == -1) << p;
        barriers += v == -1;
        const Cell* cell = board->getCellAtRowAndCol(p / 10, p % 10);
        // A cell without an effect image reads as an empty name, which is what a plain cell must
        // show.
        const std::string overlay = cell->effectImage ? cell->effectImage->getFileName() : "";
        if (v == -1) {
            ASSERT_EQ(overlay, "img_effect_barrier.png") << p;
        } else if (board->model().hasEraser(p)) {
            const int kind = board->model().eraserAt(p);
            // The range is asserted first because kind is the index into kEraserOverlay on the
            // next line.
            ASSERT_TRUE(kind >= 0 && kind < 3) << p;
            ASSERT_EQ(overlay, kEraserOverlay[kind]) << p;
        } else {
            ASSERT_EQ(overlay, "") << p;
        }
        if (gameType != 2) {
            ASSERT_FALSE(board->model().hasEraser(p)) << p;
        }
    }
    if (gameType == 1) {
        ASSERT_EQ(barriers, 3);
        // Three barriers on the board, three different recorded positions and a barrier at each of
        // them together prove that the list and the codes name the same cells.
        const std::set<int> distinct(board->model().badCells().begin(), board->model().badCells().end());
        ASSERT_EQ(distinct.size(), 3u);
        for (int p : board->model().badCells()) ASSERT_EQ(board->model().contentArray()[p], -1) << p;
    } else {
        ASSERT_EQ(barriers, 0);
    }
}

// With no sweep running, a filled cell shows a colour and every other cell the grey picture.
void expectPicturesFollowCodes(ContentView* board) {
    for (int p = 0; p < 100; ++p) {
        const std::string pic = CoreTest::picture(board, p / 10, p % 10);
        if (board->model().contentArray()[p] == 1) {
            ASSERT_NE(pic, "img_gray.png") << p;
        } else {
            ASSERT_EQ(pic, "img_gray.png") << p;
        }
    }
}

}  // namespace

using BoardInvariant = CoreTest;

TEST_F(BoardInvariant, RandomLegalPlacementsKeepTheBoardConsistentInEveryGameType) {
    for (int gameType : {0, 1, 2}) {
        for (unsigned seed : {1u, 2u, 3u}) {
            SCOPED_TRACE("game type " + std::to_string(gameType) + " seed " + std::to_string(seed));
            // Gives each pair of seed and game type its own sequence that repeats on every run;
            // seed 2 with type 1 starts from 15839.
            std::mt19937 rng(seed * 7919 + gameType);
            ContentView* board = makeBoard(gameType);
            ASSERT_NO_FATAL_FAILURE(expectModelConsistent(board, gameType));
            int cleared = 0;
            for (int move = 0; move < 250; ++move) {
                std::vector<int> tray;
                // The types run from 0 to 18.
                for (int i = 0; i < 3; ++i) tray.push_back(static_cast<int>(rng() % 19));
                // The game-over test against a full search of the same pieces.
                bool anyFits = false;
                for (int t : tray) anyFits = anyFits || !legalAnchors(board, t).empty();
                std::vector<engine::RefPtr<Square>> pieces;
                for (int t : tray) {
                    Square* s = Square::create();
                    s->type = t;
                    pieces.emplace_back(s);
                }
                // A single cell is answered as fitting without a look; the search agrees unless
                // the board has no empty cell at all.
                ASSERT_EQ(board->isGameOver(pieces), !anyFits) << "move " << move;
                // When no piece fits, a fresh board takes over and this move is spent; the rest of
                // the loop would have no anchor to choose from.
                if (!anyFits) {
                    board->removeFromParent();
                    board = makeBoard(gameType);
                    continue;
                }
                int type = tray[0];
                std::vector<std::pair<int, int>> anchors;
                // Takes the first piece of the tray that has a place. One exists because anyFits
                // is true, so the list is not empty when the remainder is taken below.
                for (int t : tray) {
                    anchors = legalAnchors(board, t);
                    type = t;
                    if (!anchors.empty()) break;
                }
                const auto [row, col] = anchors[rng() % anchors.size()];
                board->setContentArray(type, row, col);
                const int lines = board->checkToRemoveFullRowOrCol(type, row, col);
                ASSERT_EQ(lines,
                          static_cast<int>(board->model().removeRows().size() + board->model().removeCols().size()));
                if (lines > 0) {
                    ++cleared;
                    // The codes of a cleared line are zero at once, even while its sweep is still
                    // to be shown.
                    for (int r : board->model().removeRows()) {
                        for (int c = 0; c < 10; ++c)
                            ASSERT_EQ(board->model().contentArray()[r * 10 + c], 0) << r << "," << c;
                    }
                    for (int c : board->model().removeCols()) {
                        for (int r = 0; r < 10; ++r)
                            ASSERT_EQ(board->model().contentArray()[r * 10 + c], 0) << r << "," << c;
                    }
                }
                ASSERT_NO_FATAL_FAILURE(expectModelConsistent(board, gameType));
                // Moves the barriers after every seventh move. The clock goes forward first,
                // because within the same second the seed, and so the positions, would be the
                // same.
                if (gameType == 1 && move % 7 == 6) {
                    host->advance(1.0);
                    board->changeBadCellPosition();
                    ASSERT_NO_FATAL_FAILURE(expectModelConsistent(board, gameType));
                }
                // Sometimes the next piece lands while the sweep still runs.
                if (rng() % 2 == 0) {
                    // Cleared cells may keep their colour until the sweep has passed, so the
                    // pictures are compared only from here on.
                    finishSweeps(board);
                    ASSERT_NO_FATAL_FAILURE(expectPicturesFollowCodes(board));
                }
                if (move % 5 == 4) host->advance(1.0);
            }
            // Counts moves that cleared something, not lines; without enough of them the checks on
            // clearing would hardly have run.
            EXPECT_GT(cleared, 10);
            board->removeFromParent();
        }
    }
}
