// Points of a drop, the count-up of the shown score, Funny's steps of five, the Difficult barrier
// move at the end of the addition that crossed a hundred, and a count-up met by a new addition or
// a new game.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "tests/game/play/PlayFixture.h"

namespace {

using Changes = std::vector<std::pair<double, std::string>>;

// One frame per millisecond, so that every tick of the quickest count-up shows on its own.
constexpr double kFineFrame = 0.001;

std::vector<std::string> valuesOf(const Changes& changes) {
    std::vector<std::string> out;
    for (const auto& change : changes) out.push_back(change.second);
    return out;
}

std::vector<std::string> countFrom(int first, int last, int step = 1) {
    std::vector<std::string> out;
    for (int v = first; v <= last; v += step) out.push_back(std::to_string(v));
    return out;
}

// Every gap between two shown numbers is the interval, give or take a frame.
void expectSpacing(const Changes& changes, double interval, std::size_t from = 1) {
    for (std::size_t i = std::max<std::size_t>(from, 1); i < changes.size(); ++i) {
        EXPECT_NEAR(changes[i].first - changes[i - 1].first, interval, 1.5 * kFineFrame)
            << "between " << changes[i - 1].second << " and " << changes[i].second;
    }
}

}  // namespace

class Scoring : public PlayTest {
protected:
    void startFine(int gameType = 0) { startPlay({.gameType = gameType, .frameInterval = kFineFrame}); }
};

// ---- points of a drop -------------------------------------------------------------------------

struct DropPoints {
    const char* what;
    int type;
    std::vector<std::string> board;  // top row first
    int points;
    double interval;
};

class PointsOfADrop : public Scoring, public ::testing::WithParamInterface<DropPoints> {};

TEST_P(PointsOfADrop, StoresThePointsAtOnceAndCountsTheShownNumberUpTickByTick) {
    const DropPoints c = GetParam();
    startFine();
    deal({c.type, 17, 17});
    setBoard(c.board);
    dragTo(0, cellCorner(0, 0));
    EXPECT_EQ(storedScore(), c.points);
    EXPECT_EQ(shownScore(), "0");
    const Changes changes = watchScore(c.points * c.interval + 0.3);
    EXPECT_EQ(valuesOf(changes), countFrom(1, c.points));
    expectSpacing(changes, c.interval);
    EXPECT_FALSE(play()->isScheduled("refreshScore"));
}

const std::vector<std::string> kEmpty(10, "..........");

INSTANTIATE_TEST_SUITE_P(
    Drops, PointsOfADrop,
    ::testing::Values(DropPoints{"three_cells_clearing_nothing", 9, kEmpty, 3, 0.05},
                      // A large corner closing row 0 and column 0 at once: 5 + 30.
                      DropPoints{"five_cells_clearing_two_lines",
                                 2,
                                 {"#.........", "#.........", "#.........", "#.........", "#.........", "#.........",
                                  "#.........", "..........", "..........", "...#######"},
                                 35,
                                 0.01},
                      // The square of nine closing row 0: 9 + 10.
                      DropPoints{"nine_cells_clearing_one_line",
                                 18,
                                 {"..........", "..........", "..........", "..........", "..........", "..........",
                                  "..........", "..........", "..........", "...#######"},
                                 19,
                                 0.05}),
    [](const ::testing::TestParamInfo<DropPoints>& info) { return std::string(info.param.what); });

TEST_F(Scoring, PaysTheTableRewardForLinesClearedTogether) {
    const std::pair<int, int> table[] = {{0, 0},   {1, 10},  {2, 30},  {3, 60},  {4, 100},
                                         {5, 150}, {6, 210}, {7, 280}, {8, 280}, {20, 280}};
    for (const auto& [lines, reward] : table) EXPECT_EQ(GameViewScene::getRewardScore(lines), reward) << lines;
}

TEST_F(Scoring, AddsTheCrossEraserRewardWhenTheDropClearsALine) {
    startFine(2);
    deal({17, 17, 17});
    // A cross eraser in the middle of row 0: clearing the row fires it over rows 0-2, columns 2-6.
    for (int r = 0; r < 10; ++r) {
        for (int col = 0; col < 10; ++col) board()->removeEraser(r, col);
    }
    board()->putEraser(0, 4, 2);
    setBoard({"..........", "..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "..........", ".#########"});
    dragTo(0, cellCorner(0, 0));
    // 1 cell + 10 for the row + 15 cells of the cross's square on the board.
    EXPECT_EQ(storedScore(), 1 + 10 + 15);
}

struct IntervalCase {
    int points;
    double interval;
};

class CountUpInterval : public Scoring, public ::testing::WithParamInterface<IntervalCase> {};

TEST_P(CountUpInterval, CountsEachAdditionAtTheIntervalOfItsSize) {
    const IntervalCase c = GetParam();
    EXPECT_FLOAT_EQ(GameViewScene::scoreInterval(c.points), static_cast<float>(c.interval));
    startFine();
    play()->addScore(c.points);
    const Changes changes = watchScore(c.points * c.interval + 0.2);
    EXPECT_EQ(valuesOf(changes), countFrom(1, c.points));
    expectSpacing(changes, c.interval);
}

INSTANTIATE_TEST_SUITE_P(Sizes, CountUpInterval,
                         ::testing::Values(IntervalCase{1, 0.05}, IntervalCase{19, 0.05}, IntervalCase{20, 0.01},
                                           IntervalCase{79, 0.01}, IntervalCase{80, 0.005}, IntervalCase{219, 0.005},
                                           IntervalCase{220, 0.002}));

// ---- Funny --------------------------------------------------------------------------------------

TEST_F(Scoring, CountsABigFunnyAdditionInStepsOfFiveThenOne) {
    startFine(2);
    GameCommon::getInstance()->setScore(40, 2);
    play()->addScore(250);
    EXPECT_EQ(storedScore(), 290);
    const Changes changes = watchScore(0.3);
    std::vector<std::string> expected = countFrom(45, 285, 5);               // 49 ticks
    for (const std::string& v : countFrom(286, 290)) expected.push_back(v);  // 5 ticks
    EXPECT_EQ(valuesOf(changes), expected);
    EXPECT_EQ(changes.size(), 54u);
    expectSpacing(changes, 0.002);
    EXPECT_FALSE(play()->isScheduled("refreshScore"));
}

TEST_F(Scoring, CountsASmallFunnyAdditionOneByOne) {
    startFine(2);
    play()->addScore(12);
    EXPECT_EQ(valuesOf(watchScore(0.7)), countFrom(1, 12));
}

// ---- Difficult ------------------------------------------------------------------------------

TEST_F(Scoring, MovesTheBarriersAtTheEndOfTheAdditionThatCrossedAHundredThenTestsForTheEnd) {
    startFine(1);
    board()->setBadCells({90, 95, 99});
    deal({15, 15, 15});
    // Two cells closing row 0: 2 + 10 points, from 95 to 107.
    setBoard({"..........", "..........", "..........", "..........", "..........", "..........", "..........",
              "..........", "..........", "..########"});
    board()->setBadCells({90, 95, 99});
    GameCommon::getInstance()->setScore(95, 1);
    dragTo(0, cellCorner(0, 0));
    ASSERT_EQ(storedScore(), 107);
    ASSERT_EQ(play()->isGameOverShown(), false);
    takeLog();
    takeAudio();

    std::string shown = shownScore();
    bool boardFilled = false;
    while (shown != "107" && host().getVirtualTime() < 1e6) {
        host().step();
        shown = shownScore();
        const int value = std::stoi(shown);
        EXPECT_EQ(play()->barriersDue(), value >= 100 && value < 107) << shown;
        if (value < 107) {
            for (const std::string& line : takeLog()) EXPECT_NE(line.rfind("bad cell position is", 0), 0u) << shown;
            EXPECT_EQ(shownGameOver(), nullptr) << shown;
        }
        if (value == 104 && !boardFilled) {
            // Nothing but the barriers' cells left free, and only two-cell pieces in the tray:
            // once the barriers move off their three separate cells, nothing fits any more.
            fillBoardExcept({});
            board()->setBadCells({90, 95, 99});
            deal({15, 15, 15});
            boardFilled = true;
        }
    }
    const std::vector<std::string> log = takeLog();
    int moves = 0;
    for (const std::string& line : log) moves += line.rfind("bad cell position is", 0) == 0 ? 1 : 0;
    EXPECT_EQ(moves, 3);
    EXPECT_FALSE(play()->barriersDue());
    EXPECT_TRUE(play()->isGameOverShown());
    EXPECT_NE(shownGameOver(), nullptr);
    int barriers = 0;
    for (int v : board()->model().contentArray()) barriers += v == -1 ? 1 : 0;
    EXPECT_EQ(barriers, 3);
}

TEST_F(Scoring, DoesNotMoveTheBarriersWhenTheCountStartsOnAHundred) {
    startFine(1);
    GameCommon::getInstance()->setScore(100, 1);
    const auto before = board()->model().badCells();
    takeLog();
    play()->addScore(5);
    EXPECT_EQ(valuesOf(watchScore(0.5)), countFrom(101, 105));
    EXPECT_FALSE(play()->barriersDue());
    EXPECT_EQ(board()->model().badCells(), before);
    for (const std::string& line : takeLog()) EXPECT_NE(line.rfind("bad cell position is", 0), 0u);
}

// ---- a count-up met by a new addition or a new game ----------------------------------------

struct Overlap {
    const char* what;
    int first;        // points of the first addition
    double after;     // seconds of its count before the second arrives
    int second;       // points of the second addition
    double interval;  // the second's interval
};

void PrintTo(const Overlap& c, std::ostream* out) { *out << c.what; }

class OverlappingCountUps : public Scoring, public ::testing::WithParamInterface<Overlap> {};

TEST_P(OverlappingCountUps, RestartFromTheTotalBeforeTheSecondAndCountItsPointsAtItsInterval) {
    const Overlap c = GetParam();
    startFine();
    play()->addScore(c.first);
    watchScore(c.after);
    ASSERT_TRUE(play()->isScheduled("refreshScore")) << "the first count is still running";
    play()->addScore(c.second);
    EXPECT_EQ(storedScore(), c.first + c.second);
    const Changes rest = watchScore(c.second * c.interval + 0.5);
    EXPECT_EQ(valuesOf(rest), countFrom(c.first + 1, c.first + c.second));
    ASSERT_FALSE(rest.empty());
    // The last tick comes `second` ticks after the addition, not later.
    EXPECT_NEAR(rest.back().first, c.second * c.interval, 1.5 * kFineFrame);
    expectSpacing(rest, c.interval);
    EXPECT_EQ(shownScore(), std::to_string(c.first + c.second));
    EXPECT_FALSE(play()->isScheduled("refreshScore"));
}

INSTANTIATE_TEST_SUITE_P(Additions, OverlappingCountUps,
                         // 81 then 81 one frame later: 82 to 162 at 0.005 s, done 0.405 s after the second drop.
                         ::testing::Values(Overlap{"two_drops_of_81", 81, 0.001, 81, 0.005},
                                           Overlap{"a_slow_three_after_thirty", 30, 0.1, 3, 0.05},
                                           Overlap{"a_quick_thirty_after_a_slow_ten", 10, 0.12, 30, 0.01}),
                         [](const ::testing::TestParamInfo<Overlap>& info) { return std::string(info.param.what); });

TEST_F(Scoring, MovesTheBarriersAfterARestartedCountJumpsPastAHundred) {
    startFine(1);
    GameCommon::getInstance()->setScore(90, 1);
    takeLog();
    play()->addScore(12);  // 91 ... 102 at 0.05 s
    const Changes first = watchScore(0.12);
    ASSERT_EQ(valuesOf(first), countFrom(91, 92));
    // Restarts from 102: the display never shows 100, but the count has passed it.
    play()->addScore(5);
    EXPECT_TRUE(play()->barriersDue());
    EXPECT_EQ(valuesOf(watchScore(0.5)), countFrom(103, 107));
    EXPECT_FALSE(play()->barriersDue());
    int moves = 0;
    for (const std::string& line : takeLog()) moves += line.rfind("bad cell position is", 0) == 0 ? 1 : 0;
    EXPECT_EQ(moves, 3);
}

TEST_F(Scoring, EndsOnTheStoredTotalWhenASmallAdditionMeetsABigFunnyCount) {
    startPlay({.gameType = 2});
    play()->addScore(250);
    host().advance(0.05);
    play()->addScore(4);
    // Four ticks at 0.05 s from 250.
    host().advance(0.3);
    EXPECT_EQ(storedScore(), 254);
    EXPECT_EQ(shownScore(), "254");
    EXPECT_EQ(play()->shownScore(), 254);
}

TEST_F(Scoring, EndsOnTheStoredTotalWhenABigFunnyAdditionMeetsASmallCount) {
    startFine(2);
    play()->addScore(3);
    watchScore(0.06);
    play()->addScore(250);
    const Changes rest = watchScore(0.5);
    ASSERT_FALSE(rest.empty());
    // From 3: steps of five to 248, then by one to 253.
    EXPECT_EQ(rest.front().second, "8");
    EXPECT_EQ(rest.back().second, "253");
    EXPECT_EQ(rest.size(), 54u);
}

TEST_F(Scoring, ANewGameStopsARunningCountAndCountsFromZero) {
    startFine();
    play()->addScore(30);
    watchScore(0.05);
    ASSERT_NE(shownScore(), "0");
    play()->setContentView();
    EXPECT_EQ(shownScore(), "0");
    EXPECT_EQ(play()->shownScore(), 0);
    EXPECT_EQ(storedScore(), 0);
    EXPECT_TRUE(watchScore(0.5).empty());
    play()->addScore(3);
    EXPECT_EQ(valuesOf(watchScore(0.3)), countFrom(1, 3));
}

TEST_F(Scoring, LeavesTheBestScoreTextAloneDuringAGame) {
    startPlay({.bestScore = 10});
    play()->addScore(30);
    host().advance(1);
    EXPECT_EQ(shownScore(), "30");
    EXPECT_EQ(play()->bestScoreLabel()->getString(), "10");
}
