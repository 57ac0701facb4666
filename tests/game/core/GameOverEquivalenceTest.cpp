// The game-over test against a plain search over every anchor and cell, on a million boards and
// trays: random fills, boards reached by play with their clearings, barriers that move and erasers
// that fire, trays of one to three pieces with now and then an unknown type.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "core/BoardModel.h"
#include "core/SquareCatalogue.h"

namespace {

// The rule as it reads: the single cell always fits, an unknown type never; any other piece fits
// where every cell of its shape lies on the board on an empty cell.
bool plainFitsAnywhere(const BoardModel& board, int type) {
    if (type < 0 || type > 18) return false;
    if (type == 17) return true;
    const SquareShape& shape = SquareCatalogue::shape(type);
    for (int row = 0; row < 10; ++row) {
        for (int col = 0; col < 10; ++col) {
            bool fits = true;
            for (int k = 0; k < shape.cellCount && fits; ++k) {
                const int r = row + shape.cells[static_cast<std::size_t>(k)].row;
                const int c = col + shape.cells[static_cast<std::size_t>(k)].col;
                fits = r < 10 && c < 10 && board.code(r, c) == 0;
            }
            if (fits) return true;
        }
    }
    return false;
}

bool plainGameOver(const BoardModel& board, const std::vector<int>& tray) {
    for (int type : tray) {
        if (plainFitsAnywhere(board, type)) return false;
    }
    return true;
}

bool modelGameOver(const BoardModel& board, const std::vector<int>& tray) {
    for (int type : tray) {
        if (board.fitsAnywhere(type)) return false;
    }
    return true;
}

class Boards {
public:
    explicit Boards(unsigned seed) : random_(seed) {}

    int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
    BoardModel::Draw draw() {
        return [this](int range) { return below(range); };
    }

    // Every cell drawn anew at a density of 30 to 100 %, with barriers or erasers by game type.
    BoardModel randomFill() {
        const int gameType = below(3);
        BoardModel board(gameType);
        const int percent = 30 + below(71);
        for (int p = 0; p < 100; ++p) board.setCode(p, below(100) < percent ? 1 : 0);
        if (gameType == BoardModel::kDifficult) {
            board.setBadCells({below(100), below(100), below(100)});
        } else if (gameType == BoardModel::kFunny) {
            for (int k = below(6); k > 0; --k) board.putEraser(below(100), below(3));
        }
        board.resetSumArray();
        return board;
    }

    // One step of a game on `board`: a piece dropped where it fits (its lines and eraser lines
    // cleared), now and then the barriers moved or an eraser laid; a new board when nothing fits.
    void playStep(BoardModel& board) {
        if (board.gameType() == BoardModel::kDifficult && below(8) == 0) {
            board.changeBadCellPosition(draw());
            return;
        }
        if (board.gameType() == BoardModel::kFunny && below(6) == 0) {
            board.addEffect(draw());
            return;
        }
        const int type = below(19);
        for (int tries = 0; tries < 200; ++tries) {
            const int row = below(10), col = below(10);
            if (!board.fits(type, row, col)) continue;
            board.setContentArray(type, row, col);
            board.checkToRemoveFullRowOrCol(type, row, col);
            return;
        }
        if (!board.fitsAnywhere(type) && below(4) == 0) {
            const int gameType = below(3);
            board = BoardModel(gameType);
            if (gameType == BoardModel::kDifficult) board.addBadCell(draw());
            if (gameType == BoardModel::kFunny) board.addEffect(draw());
        }
    }

    // One to three types, mostly pieces of the catalogue without the single cell (which ends
    // every search at once), now and then the single cell or a type that does not exist.
    std::vector<int> tray() {
        std::vector<int> types;
        for (int n = 1 + below(3); n > 0; --n) {
            const int pick = below(40);
            int type = below(18);
            if (type >= 17) ++type;  // 0 to 16 or 18
            types.push_back(pick == 0 ? 17 : pick == 1 ? -1 : pick == 2 ? 19 : type);
        }
        return types;
    }

private:
    std::mt19937 random_;
};

}  // namespace

TEST(GameOverTest, GivesThePlainSearchsAnswerOnAMillionBoardsAndTrays) {
    Boards boards(20261225);
    BoardModel played(BoardModel::kFunny);
    played.addEffect(boards.draw());
    int over = 0, going = 0;
    for (int i = 0; i < 1000000; ++i) {
        BoardModel board = i % 2 == 0 ? boards.randomFill() : played;
        if (i % 2 == 1) boards.playStep(played);
        const std::vector<int> tray = boards.tray();
        const bool expected = plainGameOver(board, tray);
        ASSERT_EQ(modelGameOver(board, tray), expected) << "board " << i;
        for (int type : tray) ASSERT_EQ(board.fitsAnywhere(type), plainFitsAnywhere(board, type)) << "board " << i;
        (expected ? over : going) += 1;
    }
    // Both answers often enough for the comparison to mean something.
    EXPECT_GT(over, 100000);
    EXPECT_GT(going, 100000);
}
