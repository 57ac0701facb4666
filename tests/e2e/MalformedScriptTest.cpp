// Scripts with a bad line: the run stops there with "line N: <what>" and status 2, after running
// everything before it and nothing after it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tools/runner/GameSession.h"
#include "tools/runner/ScriptRunner.h"

namespace {

// Feeds whole scripts to a ScriptRunner on a new GameSession and compares the returned status, the
// error text and the printed states. Table rows drive one parametrised test for lines the runner
// rejects with kMalformed; separate tests cover an oversized word and well-formed commands that
// end in kFailed. States and the report go to two different streams, so the output tells how far a
// run got while the report tells why it stopped.
struct BadScript {
    const char* label;
    const char* script;
    const char* report;  // the whole line on standard error
    int statesBefore;    // `state` lines that ran before the bad line
};

class MalformedScript : public ::testing::TestWithParam<BadScript> {};

TEST_P(MalformedScript, StopsWithTheLineNumberAndStatusTwo) {
    const BadScript& c = GetParam();
    runner::GameSession::Options options;
    options.java = false;
    runner::GameSession session(options);
    std::ostringstream out, err;
    std::istringstream in(c.script);
    const int status = runner::ScriptRunner(session, out, err).run(in);

    EXPECT_EQ(status, runner::ScriptRunner::kMalformed);
    // The whole stream is compared, so a second report, or any further text after the first line,
    // fails the case too.
    EXPECT_EQ(err.str(), std::string(c.report) + "\n");
    int states = 0;
    std::istringstream lines(out.str());
    // Each `state` prints one line, so counting lines counts the states that ran. A script with a
    // `state` after its bad line would come out one too high if the run went on.
    for (std::string line; std::getline(lines, line);) ++states;
    EXPECT_EQ(states, c.statesBefore) << "only the states before the bad line are printed";
}

INSTANTIATE_TEST_SUITE_P(
    Lines, MalformedScript,
    ::testing::Values(
        BadScript{"UnknownCommand", "launch\nstate\njump 3 4\nstate\n", "line 3: unknown command \"jump\"", 1},
        BadScript{"TerminalEscapeAsCommand", "launch\n\033]0;title\007 now\n",
                  "line 2: unknown command \"\\x1b]0;title\\x07\"", 0},
        BadScript{"MissingArgument", "# a comment\n\nlaunch\ntap 540\nstate\n",
                  "line 4: missing argument for tap (usage: tap X Y)", 0},
        BadScript{"NonNumericCoordinate", "launch\nstate\ndown 540 up\nstate\n",
                  "line 3: coordinate \"up\" is not a number", 1},
        BadScript{"CoordinateWithTrailingLetters", "launch\nmove 12x 40\n",
                  "line 2: coordinate \"12x\" is not a number", 0},
        BadScript{"TooManyArguments", "launch\nwait 1 2\n", "line 2: too many arguments for wait (usage: wait SECONDS)",
                  0},
        BadScript{"BadClock", "clock 2026-02-30 10:00:00\nlaunch\nstate\n",
                  "line 1: clock \"2026-02-30 10:00:00\" is not a moment YYYY-MM-DD HH:MM:SS", 0},
        BadScript{"BadStoreType", "set GameType float 1\nlaunch\nstate\n", "line 1: type \"float\" is not int or bool",
                  0},
        BadScript{"BadBoolean", "set stopPlayEffect bool yes\n", "line 1: value \"yes\" is not true or false", 0},
        BadScript{"RowOffTheBoard", "launch\nstate\nplace 0 10 3\nstate\n", "line 3: row \"10\" must be 0 to 9", 1},
        BadScript{"SlotNotANumber", "launch\nplace one 1 3\n", "line 2: slot \"one\" is not a whole number", 0},
        BadScript{"UnknownKey", "launch\nkey escape\n", "line 2: key \"escape\" is not a key name or code", 0},
        BadScript{"TouchBeforeLaunch", "state\ntap 10 10\nlaunch\nstate\n", "line 2: tap before launch", 1},
        BadScript{"FrameAfterLaunch", "launch\nstate\nframe 768 1024\nstate\n",
                  "line 3: frame after launch (the view is made at launch)", 1},
        BadScript{"LaunchTwice", "launch\nlaunch\nstate\n", "line 2: launch while the application runs", 0}),
    [](const ::testing::TestParamInfo<BadScript>& info) { return std::string(info.param.label); });

// A plain TEST may share the name MalformedScript because the table's tests are registered under
// Lines/MalformedScript.
TEST(MalformedScript, QuotesAtMost200BytesOfAMegabyteWord) {
    runner::GameSession::Options options;
    options.java = false;
    runner::GameSession session(options);
    std::ostringstream out, err;
    // The trailing x is what makes the word no number; with digits alone this would not test the
    // report's quoting.
    std::istringstream in("launch\ndown 540 " + std::string(1 << 20, '7') + "x\n");
    EXPECT_EQ(runner::ScriptRunner(session, out, err).run(in), runner::ScriptRunner::kMalformed);
    // 1 << 20 sevens and the x make 1048577 bytes. The quote keeps the first 200, so the x itself
    // is not shown, and the size given is that of the full word.
    EXPECT_EQ(err.str(), "line 2: coordinate \"" + std::string(200, '7') + "...\" (1048577 bytes) is not a number\n");
}

// A command the game cannot carry out is no malformed line: status 1, and the run stops too.
TEST(FailedCommand, StopsWithStatusOneWhenNoVisibleNodeHasTheName) {
    runner::GameSession::Options options;
    options.java = false;
    runner::GameSession session(options);
    std::ostringstream out, err;
    // The script is still on the menu, where no pauseBtn is visible. The `state` after the press
    // is there to show that the run stopped: it would print a line.
    std::istringstream in("launch\nwait 0.2\npress pauseBtn\nstate\n");
    EXPECT_EQ(runner::ScriptRunner(session, out, err).run(in), runner::ScriptRunner::kFailed);
    EXPECT_EQ(err.str(), "line 3: no visible node named \"pauseBtn\"\n");
    EXPECT_TRUE(out.str().empty());
}

TEST(FailedCommand, StopsWithStatusOneWhenPlaceIsOffThePlayScreen) {
    runner::GameSession::Options options;
    options.java = false;
    runner::GameSession session(options);
    std::ostringstream out, err;
    // Without a press on playBtn the session has no play screen for the piece to land on.
    std::istringstream in("launch\nplace 0 0 0\n");
    EXPECT_EQ(runner::ScriptRunner(session, out, err).run(in), runner::ScriptRunner::kFailed);
    EXPECT_EQ(err.str(), "line 2: place needs the play screen\n");
}

}  // namespace
