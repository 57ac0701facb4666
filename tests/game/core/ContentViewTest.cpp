// A new board: its cells and their places, the content codes, the sums and the two resets.
#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "CoreFixture.h"
#include "engine/base/Ref.h"

using Board = CoreTest;

TEST_F(Board, NewNormalBoardIsEmptyWithAGreyCellAtEveryPlace) {
    ContentView* board = makeBoard(0);
    ASSERT_NE(board, nullptr);
    // Ten cells at steps of 92 points: the last starts at 9 x 92 = 828 and is 88 wide, which makes
    // 916.
    EXPECT_EQ(board->getContentSize(), engine::Size(916, 916));
    EXPECT_EQ(board->getOpacity(), 0);
    EXPECT_EQ(board->model().gameType(), 0);
    for (int v : board->model().contentArray()) EXPECT_EQ(v, 0);
    for (int v : board->model().sumArray()) EXPECT_EQ(v, 0);
    EXPECT_FALSE(board->model().needRecheck());
    EXPECT_EQ(board->model().checkCrossRewardScore(), 0);
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            Cell* cell = board->getCellAtRowAndCol(r, c);
            ASSERT_NE(cell, nullptr);
            // The tag is the cell's position, row times ten plus column, and the model uses the
            // same number for its codes. Row 4, column 7 is 47.
            EXPECT_EQ(cell->getTag(), r * 10 + c);
            EXPECT_EQ(cell->getParent(), board);
            // A step of 92 with cells of 88 leaves a gap of 4 points. The column gives x and the
            // row gives y.
            EXPECT_EQ(cell->getPosition(), engine::Vec2(c * 92.0f, r * 92.0f));
            EXPECT_EQ(picture(board, r, c), "img_gray.png");
            EXPECT_EQ(cell->effectImage, nullptr);
            EXPECT_FALSE(board->model().hasEraser(r * 10 + c));
        }
    }
    EXPECT_TRUE(effectsPlayed().empty());
}

TEST_F(Board, CornersSitWhereRowsCountUpAndColumnsRight) {
    ContentView* board = makeBoard(0);
    EXPECT_EQ(board->getCellAtRowAndCol(0, 0)->getPosition(), engine::Vec2(0, 0));
    // Row 9 is at the top, since y grows upwards from the lower left corner.
    EXPECT_EQ(board->getCellAtRowAndCol(9, 0)->getPosition(), engine::Vec2(0, 828));
    EXPECT_EQ(board->getCellAtRowAndCol(0, 9)->getPosition(), engine::Vec2(828, 0));
    EXPECT_EQ(board->getCellAtRowAndCol(9, 9)->getPosition(), engine::Vec2(828, 828));
}

TEST_F(Board, FindsEachCellByItsTagAlsoWhenTheChildrenMoved) {
    ContentView* board = makeBoard(0);
    // A cell taken out and put back comes last among the children: it and every cell after its
    // old place are still found, and none is mistaken for another.
    engine::RefPtr<Cell> moved(board->getCellAtRowAndCol(0, 5));
    // Removing the cell drops the board's hold on it; the RefPtr above keeps it alive until it is
    // added again.
    moved->removeFromParent();
    board->addChild(moved.get());
    // The moved cell is now the last child, index 99, and the cells tagged 6 to 99 have each
    // slipped down one index. A lookup that trusted the index alone would answer tag 6 for
    // position 5.
    for (int position = 0; position < 100; ++position) {
        const Cell* cell = board->getCellAtRowAndCol(position / 10, position % 10);
        ASSERT_NE(cell, nullptr) << position;
        EXPECT_EQ(cell->getTag(), position);
    }
    EXPECT_EQ(board->getCellAtRowAndCol(0, 5), moved.get());
}

TEST_F(Board, AnswersNoCellOffTheBoard) {
    ContentView* board = makeBoard(0);
    // (0, 15) would otherwise find the cell tagged 15.
    EXPECT_EQ(board->getCellAtRowAndCol(0, 15), nullptr);
    // These two give -10 and 100, just outside the tags 0 to 99, while the case above gives a tag
    // that does exist. Row and column therefore have to be checked each for itself.
    EXPECT_EQ(board->getCellAtRowAndCol(-1, 0), nullptr);
    EXPECT_EQ(board->getCellAtRowAndCol(10, 0), nullptr);
}

TEST_F(Board, ResetEmptiesARowOrElseAColumnAndLeavesSumsAndPicturesAlone) {
    struct Case {
        int row, col;
        // The row or column that is expected to be empty. -1 matches no index in the loops, so it
        // stands for no change.
        int emptiedRow, emptiedCol;  // -1: none
    };
    // The first case names a row and a column, and only the row is emptied: a column counts only
    // when the row is -1. With both at -1 nothing changes.
    const Case cases[] = {{3, 5, 3, -1}, {-1, 5, -1, 5}, {-1, -1, -1, -1}};
    for (const Case& k : cases) {
        ContentView* board = makeBoard(0);
        for (int r = 0; r < 10; ++r) fillRow(board, r);  // a full board, sums all 10
        board->model().resetContentArray(k.row, k.col);
        for (int r = 0; r < 10; ++r) {
            for (int c = 0; c < 10; ++c) {
                const bool emptied = r == k.emptiedRow || c == k.emptiedCol;
                EXPECT_EQ(code(board, r, c), emptied ? 0 : 1) << r << "," << c;
                EXPECT_EQ(picture(board, r, c), "img_yellowgreen.png");
            }
        }
        // Emptying the codes doesn't touch the sums, so they still say 10 until resetSumArray
        // computes them again from the codes.
        for (int s : board->model().sumArray()) EXPECT_EQ(s, 10);
        board->model().resetSumArray();
        for (int i = 0; i < 10; ++i) {
            // Entries 0 to 9 are the rows and 10 to 19 the columns. With row 3 emptied, its own
            // sum is 0, the other rows stay at 10 and each column has lost one cell, so it is 9.
            // An emptied column gives the mirror image.
            EXPECT_EQ(board->model().sumArray()[i], i == k.emptiedRow ? 0 : (k.emptiedCol >= 0 ? 9 : 10));
            EXPECT_EQ(board->model().sumArray()[10 + i], i == k.emptiedCol ? 0 : (k.emptiedRow >= 0 ? 9 : 10));
        }
        board->removeFromParent();
    }
}

TEST_F(Board, SumsAddTheCodesOfEveryRowAndColumn) {
    ContentView* board = makeBoard(0);
    board->model().setCode(2 * 10 + 3, 1);
    board->model().setCode(2 * 10 + 7, 1);
    // A code of -1 lowers the sums. Column 3 holds 1 and -1 and adds up to 0, so a sum of 0
    // doesn't prove that a line is empty.
    board->model().setCode(5 * 10 + 3, -1);
    board->model().resetSumArray();
    EXPECT_EQ(board->model().sumArray()[2], 2);
    EXPECT_EQ(board->model().sumArray()[5], -1);
    EXPECT_EQ(board->model().sumArray()[10 + 3], 0);
    EXPECT_EQ(board->model().sumArray()[10 + 7], 1);
    // Only the ten row sums are added: 2 from row 2 and -1 from row 5 make 1. Adding all twenty
    // entries would count each cell twice.
    EXPECT_EQ(std::accumulate(board->model().sumArray().begin(), board->model().sumArray().begin() + 10, 0), 1);
}

// ---- boards and trays made from the cells of the last game -----------------------------------

TEST_F(Board, ABoardMadeFromTheLastBoardsCellsShowsNothingOfTheLastGame) {
    engine::NodePool<Cell> pool(160);
    GameCommon::getInstance()->setGameType(1);
    ContentView* old = ContentView::create(&pool);
    ASSERT_NE(old, nullptr);
    scene->addChild(old);
    // Fills row 4 except for column 9. The next line fills that last place, so the check that
    // follows finds exactly one full line.
    fillRow(old, 4, {9});
    fill(old, {{4, 9}});
    ASSERT_EQ(old->checkToRemoveFullRowOrCol(17, 4, 9), 1);  // a sweep is running now
    fill(old, {{0, 0}, {7, 3}});
    // The cells are handed back while the sweep still runs and before the board itself is removed.
    // From then on the old board finds no cell of its own.
    old->giveCellsBack();
    EXPECT_EQ(pool.size(), 100u);
    EXPECT_EQ(old->getCellAtRowAndCol(0, 0), nullptr);
    old->removeFromParentAndCleanup(true);
    // Lets a frame pass while the cells lie in the pool, so that anything left over from the sweep
    // would have its chance to touch them.
    host->step();

    // Serves as the standard for the places. It takes nothing from the pool, which still holds the
    // 100 cells that the next board uses up.
    ContentView* fresh = makeBoard(0);
    GameCommon::getInstance()->setGameType(0);
    ContentView* board = ContentView::create(&pool);
    ASSERT_NE(board, nullptr);
    scene->addChild(board);
    EXPECT_EQ(pool.size(), 0u);
    // Another frame with the cells in use again, so that an old action that had survived would
    // show in the checks below.
    host->step();
    for (int r = 0; r < 10; ++r) {
        for (int c = 0; c < 10; ++c) {
            const Cell* cell = board->getCellAtRowAndCol(r, c);
            const Cell* newCell = fresh->getCellAtRowAndCol(r, c);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->getPosition(), newCell->getPosition());
            EXPECT_EQ(cell->getContentSize(), engine::Size(88, 88));
            EXPECT_EQ(cell->getOpacity(), 0);
            EXPECT_EQ(picture(board, r, c), "img_gray.png");
            EXPECT_EQ(cell->effectImage, nullptr);  // the barriers were the old board's
            EXPECT_EQ(cell->getChildrenCount(), 1u);
            EXPECT_EQ(cell->getNumberOfRunningActions(), 0u);
        }
    }
}

TEST_F(Board, APlacedPiecesCellsGoToTheNextDealAtTheirPieceSize) {
    engine::NodePool<Cell> pool(160);
    SquareSourceBar* tray = SquareSourceBar::create(&pool);
    ASSERT_NE(tray, nullptr);
    scene->addChild(tray);
    std::size_t cells = 0;
    for (const auto& piece : tray->squares) {
        cells += static_cast<std::size_t>(piece->cellCount);
        // The piece gives up its cells before it is removed, and the tray's list is cleared only
        // after the loop that walks it.
        tray->giveCellsBack(*piece);
        EXPECT_EQ(piece->getChildrenCount(), 0u);
        piece->removeFromParentAndCleanup(true);
    }
    tray->squares.clear();
    EXPECT_EQ(pool.size(), cells);

    Square* piece = Square::create();
    ASSERT_NE(piece, nullptr);
    const int type = 9;
    const auto typeCells = static_cast<std::size_t>(SquareCatalogue::shape(type).cellCount);
    // The pool must hold enough cells for this shape. Otherwise some would have to be newly made,
    // and cells - typeCells below, being unsigned, would wrap to a huge number.
    ASSERT_LE(typeCells, cells);
    piece->createRandomSquare(type, &pool);
    ASSERT_EQ(piece->getChildrenCount(), typeCells);
    EXPECT_EQ(pool.size(), cells - typeCells);
    for (engine::Node* child : piece->getChildren()) {
        const auto* cell = dynamic_cast<const Cell*>(child);
        ASSERT_NE(cell, nullptr);
        // A piece in the tray is shown at half size: 44 of 88 points, with the picture scaled by
        // 0.5. The cells came through the pool, so this size has to be set on them again.
        EXPECT_EQ(cell->getContentSize(), engine::Size(44, 44));
        ASSERT_NE(cell->clipImage, nullptr);
        EXPECT_FLOAT_EQ(cell->clipImage->getScale(), 0.5f);
        EXPECT_EQ(cell->clipImage->getFileName(), SquareCatalogue::shape(type).colorImage);
        EXPECT_EQ(cell->effectImage, nullptr);
    }
}

TEST_F(Board, EveryBoardHasASerialNoEarlierBoardHadEvenWhereItTakesTheGoneOnesPlace) {
    std::vector<std::uint64_t> serials;
    for (int i = 0; i < 4; ++i) {
        {
            // The RefPtr is one holder and the autorelease pool the other, so the board goes only
            // after this block has ended and the pool has been cleared.
            engine::RefPtr<ContentView> board(ContentView::create());
            ASSERT_NE(board, nullptr);
            serials.push_back(board->serial());
        }
        // The board is gone before the next is made, so memory may hand out the same place.
        engine::AutoreleasePool::current().clear();
    }
    // Strictly rising neighbours make all four serials different. An address can't tell boards
    // apart in this way, because a new board may lie where a gone one was.
    for (std::size_t i = 1; i < serials.size(); ++i) EXPECT_GT(serials[i], serials[i - 1]);
    // Checking the first is enough, since the loop has shown that the later ones are larger.
    EXPECT_NE(serials.front(), 0u);
}
