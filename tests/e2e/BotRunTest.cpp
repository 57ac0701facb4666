// The bot plays whole games from the main menu through the game-over layer, with real touches,
// and its figures agree with what the game stored.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "common/GameCommon.h"
#include "engine/io/UserDefault.h"
#include "tools/runner/BotRunner.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/SceneInspector.h"

namespace {

using runner::BotRunner;

// Parameters of one whole-bot test. The label becomes the suffix of the test's name, so it has to
// be unique and made of letters and digits. gameType is also used below as an index into three
// score keys, so only 0, 1 and 2 are valid.
struct BotCase {
    const char* label;
    MoveChooser::Strategy strategy;
    int gameType;
    int games;
    bool java;
};

class BotGames : public ::testing::TestWithParam<BotCase> {};

TEST_P(BotGames, PlayToTheEndAndReportWhatTheGameStored) {
    const BotCase& c = GetParam();
    runner::GameSession::Options options;
    options.java = c.java;
    options.clockStart = 1772359200;  // 2026-03-01 10:00:00
    options.seed = 4;
    // The session is a named object because it is inspected after the bot has finished: its scene,
    // its log and its Java calls are all read further down.
    runner::GameSession session(options);
    BotRunner::Options bot;
    bot.strategy = c.strategy;
    bot.gameType = c.gameType;
    bot.games = c.games;
    bot.seed = 4;
    std::ostringstream out, err;
    ASSERT_EQ(BotRunner(session, bot, out, err).run(), 0) << err.str();

    // The line per game, read back as a person reads it.
    std::istringstream lines(out.str());
    int gameLines = 0, best = 0;
    long drops = 0;
    for (std::string line; std::getline(lines, line);) {
        // Only a line that fills all four fields counts as a game. The summary line "games 3, mean
        // score ..." matches the literal "game" and then fails at the "s", so sscanf returns 0 and
        // the line is passed over.
        int game = 0, score = 0, dropCount = 0, lineCount = 0;
        if (std::sscanf(line.c_str(), "game %d: score %d, drops %d, lines %d", &game, &score, &dropCount, &lineCount) ==
            4) {
            ++gameLines;
            // gameLines was raised just before, so this asks for games numbered from 1, in order,
            // with none skipped or repeated.
            EXPECT_EQ(game, gameLines);
            // Every drop earns at least one point, every line at least ten more.
            EXPECT_GE(score, dropCount + 10 * lineCount) << line;
            EXPECT_GE(dropCount, 1) << line;
            best = std::max(best, score);
            drops += dropCount;
        }
    }
    EXPECT_EQ(gameLines, c.games);

    // The game kept the best of these games, and the play screen shows a game over.
    const char* bestKeys[] = {"BestScore", "BestScoreDifficult", "BestScoreFunny"};
    // The key follows the type played: type 1 reads "BestScoreDifficult". Equality also needs a
    // store that held no higher score before the run.
    EXPECT_EQ(engine::UserDefault::getInstance().getIntegerForKey(bestKeys[c.gameType], 0), best);
    const auto layers = runner::SceneInspector::modalLayers(session.runningScene());
    // Comparing the whole list means the game-over layer must be the only modal layer open, not
    // just one among several.
    EXPECT_EQ(layers, std::vector<std::string>{"gameOver"});
    EXPECT_EQ(GameCommon::getInstance()->gameType(), c.gameType) << "chosen with the menu's button";

    const std::string text = out.str();
    EXPECT_NE(text.find("games " + std::to_string(c.games) + ", mean score "), std::string::npos) << text;
    // The newline is part of the match: without it a best of 12 would also be found in "best score
    // 120".
    EXPECT_NE(text.find("best score " + std::to_string(best) + "\n"), std::string::npos) << text;
    EXPECT_NE(text.find("drops " + std::to_string(drops) + ", lines "), std::string::npos) << text;
    EXPECT_NE(text.find("drops per second of wall time"), std::string::npos) << text;
    EXPECT_NE(text.find("peak resident memory"), std::string::npos) << text;

    // No `state` ever prints a bot run's log or Java calls, so none are kept: a long run stays flat.
    EXPECT_EQ(session.host().takeLog(), std::vector<std::string>{});
    EXPECT_EQ(session.takeJavaCalls(), std::vector<std::string>{});
}

// Between them the rows cover the three game types, both strategies, and runs with and without the
// Java side. These tests run under "Strategies/BotGames", apart from the plain BotGames tests
// below.
INSTANTIATE_TEST_SUITE_P(Strategies, BotGames,
                         ::testing::Values(BotCase{"GreedyNormal", MoveChooser::Strategy::Greedy, 0, 3, true},
                                           BotCase{"RandomDifficult", MoveChooser::Strategy::Random, 1, 3, false},
                                           BotCase{"GreedyFunny", MoveChooser::Strategy::Greedy, 2, 2, false}),
                         [](const ::testing::TestParamInfo<BotCase>& info) { return std::string(info.param.label); });

// The same seed and clock play the same games.
TEST(BotGames, AreTheSameForTheSameSeedAndClock) {
    // Kept outside the loop so that the second pass can be compared with the first. Each pass
    // builds its own session and bot, so a difference means that something besides the seed and
    // clock steers the play.
    std::string first;
    for (int run = 0; run < 2; ++run) {
        runner::GameSession::Options options;
        options.java = false;
        options.clockStart = 1772359200;
        runner::GameSession session(options);
        BotRunner::Options bot;
        bot.games = 2;
        bot.gameType = 1;
        bot.seed = 21;
        std::ostringstream out, err;
        ASSERT_EQ(BotRunner(session, bot, out, err).run(), 0) << err.str();
        std::string games = out.str();
        // The text searched for contains the game count, so it must change together with
        // bot.games. If it is not found, find returns npos and the whole output is kept, wall-time
        // figures included.
        games = games.substr(0, games.find("games 2,"));  // the wall-time figures differ
        if (run == 0) {
            first = games;
        } else {
            EXPECT_EQ(games, first);
        }
    }
}

TEST(BotGames, ReportTheSummaryFigures) {
    runner::GameSession::Options options;
    options.java = false;
    runner::GameSession session(options);
    BotRunner::Options bot;
    bot.games = 3;
    bot.quiet = true;
    std::ostringstream out, err;
    // Named, unlike the temporary runners above, because results() and summary() are read from it
    // after run().
    BotRunner runner(session, bot, out, err);
    ASSERT_EQ(runner.run(), 0) << err.str();
    const auto& results = runner.results();
    ASSERT_EQ(results.size(), 3u);
    std::vector<int> scores;
    long drops = 0;
    for (const auto& r : results) {
        scores.push_back(r.score);
        drops += r.drops;
    }
    std::sort(scores.begin(), scores.end());
    const auto& s = runner.summary();
    EXPECT_EQ(s.games, 3);
    // With three sorted scores, index 1 is the median and index 2 the best. Scores of 60, 10 and
    // 20 sort to 10, 20, 60, giving median 20, mean 30 and best 60. Another game count needs other
    // indexes and another divisor.
    EXPECT_DOUBLE_EQ(s.medianScore, scores[1]);
    EXPECT_DOUBLE_EQ(s.meanScore, (scores[0] + scores[1] + scores[2]) / 3.0);
    EXPECT_EQ(s.bestScore, scores[2]);
    EXPECT_EQ(s.drops, drops);
    EXPECT_GT(s.simulatedMinutes, 0);
    EXPECT_GT(s.peakResidentKb, 0);
    EXPECT_EQ(out.str().find("game 1:"), std::string::npos) << "quiet prints no line per game";
}

}  // namespace
