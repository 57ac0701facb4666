// Monkey runs pass their checks on the real game, and each check catches the fault it is for.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "common/GameCommon.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "engine/io/UserDefault.h"
#include "engine/ui/Text.h"
#include "play/GameViewScene.h"
#include "tests/support/PlaySetUp.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/InvariantChecker.h"
#include "tools/runner/MonkeyRunner.h"

namespace {

using runner::GameSession;
using runner::InvariantChecker;
using runner::MonkeyRunner;

// Drives the real game with random events, then breaks one rule at a time to see that
// InvariantChecker names it. The seeded runs expect MonkeyRunner to finish all its events with
// status 0. The other tests start a fresh game through play(), which must pass the check first,
// then change the board, score, store or tray behind the game's back and compare the checker's
// message. An empty message means that nothing is broken.
struct MonkeyCase {
    std::uint64_t seed;
    long events;
    bool java;
};

class MonkeyRuns : public ::testing::TestWithParam<MonkeyCase> {};

TEST_P(MonkeyRuns, KeepEveryInvariantAfterEveryEvent) {
    const MonkeyCase& c = GetParam();
    GameSession::Options options;
    options.java = c.java;
    // The case's seed goes to the session and to the monkey alike, so one number identifies the
    // run.
    options.seed = c.seed;
    GameSession session(options);
    MonkeyRunner::Options monkey;
    monkey.events = c.events;
    monkey.seed = c.seed;
    std::ostringstream out, err;
    MonkeyRunner run(session, monkey, out, err);
    EXPECT_EQ(run.run(), 0) << err.str();
    // A run that stopped early would count fewer events than were asked for.
    EXPECT_EQ(run.counts().events, c.events);
    // The events reached the game, not just the menu.
    EXPECT_GT(run.counts().games, 0) << out.str();
    EXPECT_GT(run.counts().drops, 0) << out.str();
    // Nothing prints a monkey run's log or Java calls, so none are kept.
    EXPECT_EQ(session.host().takeLog(), std::vector<std::string>{});
    // This holds for the case with Java on as well, where calls could otherwise pile up over 1500
    // events.
    EXPECT_EQ(session.takeJavaCalls(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(Seeds, MonkeyRuns,
                         ::testing::Values(MonkeyCase{1, 1500, true}, MonkeyCase{2, 1500, false},
                                           MonkeyCase{3, 1500, false}),
                         [](const ::testing::TestParamInfo<MonkeyCase>& info) {
                             // Gives Seed1WithJava, Seed2 and Seed3. Names must differ, so two
                             // cases may share a seed only if one has Java and the other has not.
                             return "Seed" + std::to_string(info.param.seed) + (info.param.java ? "WithJava" : "");
                         });

// A session on the play screen of a game type, the tray at rest and the count-up finished.
class BrokenInvariant : public ::testing::Test {
protected:
    // gameType indexes the buttons: 0 Normal, 1 Difficult, 2 Funny. The function returns void
    // because the ASSERT macros leave it with a bare return.
    void play(int gameType) {
        GameSession::Options options;
        options.java = false;
        session_ = std::make_unique<GameSession>(options);
        session_->launch();
        session_->host().advance(0.2);
        static const char* buttons[] = {"normalBtn", "difficultBtn", "funnyBtn"};
        ASSERT_TRUE(session_->press(buttons[gameType]));
        ASSERT_TRUE(session_->press("playBtn"));
        session_->host().advance(0.3);
        ASSERT_NE(playLayer(), nullptr);
        // Makes sure that a later message comes from the test's own change and not from the
        // starting state.
        ASSERT_EQ(checker_.check(*session_), "") << "a fresh game breaks nothing";
    }
    GameViewScene* playLayer() const { return session_->playLayer(); }
    ContentView* board() const { return PlaySetUp::board(*playLayer()); }
    std::string check() { return checker_.check(*session_); }

    std::unique_ptr<GameSession> session_;
    // One checker serves the whole test, since some rules compare with what an earlier check saw,
    // such as a best score going down.
    InvariantChecker checker_;
};

TEST_F(BrokenInvariant, LineSumsThatDoNotMatchTheCodes) {
    play(0);
    // Position 34 is row 3, column 4 on the board of ten by ten, so row 3 now adds up to 1 against
    // a stored 0.
    board()->model().setCode(34, 1);  // a code written without recomputing the sums
    EXPECT_EQ(check(), "row 3 sums to 1 but sumArray holds 0");
    board()->model().resetSumArray();
    EXPECT_EQ(check(), "");
}

TEST_F(BrokenInvariant, ADifficultBoardWithoutThreeBarriers) {
    play(1);
    const int gone = board()->model().badCells()[1];
    board()->model().setCode(gone, 0);
    // The sums are brought in line with the codes again, so that the missing barrier is the only
    // broken rule.
    board()->model().resetSumArray();
    EXPECT_EQ(check(), "a Difficult board holds 2 barriers");
}

TEST_F(BrokenInvariant, ABarrierOnANormalBoard) {
    play(0);
    // -1 is the code of a barrier, which a Normal board must not hold.
    board()->model().setCode(7, -1);
    board()->model().resetSumArray();
    EXPECT_EQ(check(), "a board of game type 0 holds 1 barriers");
}

TEST_F(BrokenInvariant, AShownScoreAboveTheStoredOne) {
    play(0);
    // Only the label changes; the stored score stays 0.
    playLayer()->scoreLabel()->setString("12");
    EXPECT_EQ(check(), "the score shows 12 above the stored 0");
}

TEST_F(BrokenInvariant, ACountUpThatEndedAwayFromTheStoredScore) {
    play(2);
    // Writes the store directly, so the label stays on 0 with no count-up under way to bring it to
    // 30.
    GameCommon::getInstance()->setScore(30, 2);
    EXPECT_EQ(check(), "the count-up has ended on 0 but the stored score is 30");
}

TEST_F(BrokenInvariant, ABestScoreThatWentDown) {
    play(1);
    GameCommon::getInstance()->setBestScore(250, 1);
    // A rise is allowed and becomes the new mark, so the 240 below is measured against 250.
    EXPECT_EQ(check(), "");
    GameCommon::getInstance()->setBestScore(240, 1);
    EXPECT_EQ(check(), "BestScoreDifficult went down from 250 to 240");
}

TEST_F(BrokenInvariant, AStoreFileThatNoLongerParses) {
    play(0);
    const std::string path = engine::UserDefault::getInstance().getFilePath();
    // The temporary stream closes at the end of this statement, so the garbage is in the file
    // before the check reads it.
    std::ofstream(path, std::ios::trunc) << "garbage";
    // rfind from position 0 tests how the message begins; the rest is the parser's own wording and
    // is left open.
    EXPECT_EQ(check().rfind("the store file does not parse: ", 0), 0u) << check();
}

TEST_F(BrokenInvariant, ATrayWhoseTagsDoNotFollowTheSlots) {
    play(0);
    // A tray piece carries its slot index as its tag, so the piece at index 1 should have tag 1.
    PlaySetUp::tray(*playLayer())->squares[1]->setTag(2);
    EXPECT_EQ(check(), "the tray piece at index 1 carries tag 2");
}

}  // namespace
