// The bot's strategies: legal moves only, and greedy's choice the best by lines, then by holes.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "core/BoardModel.h"
#include "core/MoveChooser.h"
#include "core/SquareCatalogue.h"

namespace {

// Ten strings, the top row (9) first: '.' empty, '#' filled, 'x' barrier.
BoardModel board(const std::vector<std::string>& rows) {
    BoardModel model;
    for (int i = 0; i < 10; ++i) {
        for (int col = 0; col < 10; ++col) {
            const char c = rows[static_cast<std::size_t>(i)][static_cast<std::size_t>(col)];
            model.setCode((9 - i) * 10 + col, c == '#' ? 1 : c == 'x' ? -1 : 0);
        }
    }
    model.resetSumArray();
    return model;
}

// A board of random codes, about `fill` of it filled and three barriers.
BoardModel randomBoard(std::mt19937& random, double fill) {
    BoardModel model;
    std::bernoulli_distribution filled(fill);
    for (int p = 0; p < 100; ++p) model.setCode(p, filled(random) ? 1 : 0);
    std::uniform_int_distribution<int> position(0, 99);
    for (int k = 0; k < 3; ++k) model.setCode(position(random), -1);
    model.resetSumArray();
    return model;
}

// The move played on the model: the piece written and the lines it completes cleared.
int placeAndClear(BoardModel& model, int type, int row, int col) {
    model.setContentArray(type, row, col);
    return model.checkToRemoveFullRowOrCol(type, row, col);
}

const std::vector<std::string> kRowZeroMissingFive = {
    "..........", "..........", "..........", "..........", "..........",
    "..........", "..........", "..........", "..........", "#####.....",
};

TEST(MoveChooser, FitsOnlyOnEmptyCellsInsideTheBoard) {
    const BoardModel codes = board({
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "....x.....",
        "###.......",
    });
    EXPECT_TRUE(codes.fits(0, 0, 3));    // lying five on columns 3 to 7 of row 0
    EXPECT_FALSE(codes.fits(0, 0, 2));   // column 2 of row 0 is filled
    EXPECT_FALSE(codes.fits(0, 0, 6));   // columns 6 to 10: off the board
    EXPECT_FALSE(codes.fits(1, 1, 4));   // the barrier at (1, 4) blocks a standing five
    EXPECT_TRUE(codes.fits(14, 0, 2));   // its anchor (0, 2) is filled but no cell of it
    EXPECT_FALSE(codes.fits(18, 8, 0));  // a square of nine needs rows 8 to 10
    EXPECT_FALSE(codes.fits(19, 5, 5));  // no such type
}

TEST(MoveChooser, CountsCrossingLinesOnceEachAndNeverALineWithABarrier) {
    BoardModel crossing = board({
        ".........#",
        ".........#",
        ".........#",
        ".........#",
        ".........#",
        ".........#",
        ".........#",
        ".........#",
        "#........#",
        "#########.",
    });
    // The single cell at (0, 9) completes row 0 and column 9.
    EXPECT_EQ(placeAndClear(crossing, 17, 0, 9), 2);
    for (int c = 0; c < 10; ++c) EXPECT_EQ(crossing.code(0, c), 0) << "row 0, column " << c;
    for (int r = 0; r < 10; ++r) EXPECT_EQ(crossing.code(r, 9), 0) << "row " << r;
    EXPECT_EQ(crossing.code(1, 0), 1) << "row 1, column 0 stays";

    BoardModel blocked = board({
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "..........",
        "####x.....",
    });
    EXPECT_EQ(placeAndClear(blocked, 0, 0, 5), 0);
    EXPECT_EQ(blocked.code(0, 4), -1);
    EXPECT_EQ(blocked.code(0, 9), 1);
}

TEST(MoveChooser, CountsEmptyCellsShutInOnAllFourSides) {
    EXPECT_EQ(MoveChooser::isolatedEmptyCells(board(kRowZeroMissingFive)), 0);
    // A hole in the corner is shut in by two filled cells and the two edges.
    EXPECT_EQ(
        MoveChooser::isolatedEmptyCells(board({".#########", "##########", "##########", "##########", "##########",
                                               "##########", "##########", "####x#####", "###.######", "##########"})),
        2);
    // Two empty neighbours are not isolated.
    EXPECT_EQ(
        MoveChooser::isolatedEmptyCells(board({"..########", "##########", "##########", "##########", "##########",
                                               "##########", "##########", "##########", "##########", "##########"})),
        0);
}

TEST(MoveChooser, AnswersNothingWhenNoPieceFits) {
    BoardModel full;
    for (int p = 0; p < 100; ++p) full.setCode(p, p == 55 ? 0 : 1);
    full.resetSumArray();
    MoveChooser random(MoveChooser::Strategy::Random, 1), greedy(MoveChooser::Strategy::Greedy, 1);
    EXPECT_FALSE(random.choose(full, {0, 8, 18}).has_value());
    EXPECT_FALSE(greedy.choose(full, {0, 8, 18}).has_value());
    const auto single = greedy.choose(full, {0, 17});
    ASSERT_TRUE(single.has_value());
    EXPECT_EQ(single->slot, 1);
    EXPECT_EQ(single->row * 10 + single->col, 55);
}

TEST(MoveChooser, RandomTakesOnlyLegalMovesAndVariesThem) {
    std::mt19937 boards(11);
    MoveChooser chooser(MoveChooser::Strategy::Random, 5);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) {
        const BoardModel codes = randomBoard(boards, 0.35);
        const std::vector<int> tray = {i % 19, (i * 7) % 19, 17};
        const auto move = chooser.choose(codes, tray);
        ASSERT_TRUE(move.has_value());
        EXPECT_TRUE(codes.fits(tray[static_cast<std::size_t>(move->slot)], move->row, move->col));
        seen.insert(move->slot * 100 + move->row * 10 + move->col);
    }
    EXPECT_GT(seen.size(), 100u) << "random moves should spread over slots and cells";
}

TEST(MoveChooser, GreedyCompletesTheRowWhenItCan) {
    MoveChooser chooser(MoveChooser::Strategy::Greedy, 3);
    const auto move = chooser.choose(board(kRowZeroMissingFive), {17, 8, 0});
    ASSERT_TRUE(move.has_value());
    EXPECT_EQ(move->slot, 2);
    EXPECT_EQ(move->row, 0);
    EXPECT_EQ(move->col, 5);
}

// On many boards, greedy's move clears as many lines as any legal move and, among those, leaves
// no more isolated cells than any of them (checked by trying every move).
TEST(MoveChooser, GreedyIsTheBestMoveByLinesThenHoles) {
    std::mt19937 boards(29);
    MoveChooser chooser(MoveChooser::Strategy::Greedy, 8);
    for (int i = 0; i < 150; ++i) {
        const BoardModel codes = randomBoard(boards, 0.3 + 0.4 * (i % 5) / 4.0);
        const std::vector<int> tray = {(i * 3) % 19, (i * 5 + 1) % 19, (i * 11 + 2) % 19};
        int bestLines = -1, bestHoles = 1000;
        for (std::size_t slot = 0; slot < tray.size(); ++slot) {
            for (int r = 0; r < 10; ++r) {
                for (int c = 0; c < 10; ++c) {
                    if (!codes.fits(tray[slot], r, c)) continue;
                    BoardModel after = codes;
                    const int lines = placeAndClear(after, tray[slot], r, c);
                    const int holes = MoveChooser::isolatedEmptyCells(after);
                    if (lines > bestLines || (lines == bestLines && holes < bestHoles)) {
                        bestLines = lines;
                        bestHoles = holes;
                    }
                }
            }
        }
        const auto move = chooser.choose(codes, tray);
        if (bestLines < 0) {
            EXPECT_FALSE(move.has_value()) << "board " << i;
            continue;
        }
        ASSERT_TRUE(move.has_value()) << "board " << i;
        const int type = tray[static_cast<std::size_t>(move->slot)];
        ASSERT_TRUE(codes.fits(type, move->row, move->col)) << "board " << i;
        BoardModel after = codes;
        EXPECT_EQ(placeAndClear(after, type, move->row, move->col), bestLines) << "board " << i;
        EXPECT_EQ(MoveChooser::isolatedEmptyCells(after), bestHoles) << "board " << i;
    }
}

TEST(MoveChooser, KnowsItsStrategiesByName) {
    EXPECT_EQ(MoveChooser::strategyNamed("random"), MoveChooser::Strategy::Random);
    EXPECT_EQ(MoveChooser::strategyNamed("greedy"), MoveChooser::Strategy::Greedy);
    EXPECT_FALSE(MoveChooser::strategyNamed("clever").has_value());
}

}  // namespace
