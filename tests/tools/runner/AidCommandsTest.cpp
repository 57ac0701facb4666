// The runner's aid commands: how `aids`, `hold` and `release` parse, when they fail, and when a
// state carries the `preview` field.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/runner/GameSession.h"
#include "tools/runner/ScriptParser.h"
#include "tools/runner/ScriptRunner.h"

namespace {

using runner::ScriptCommand;
using runner::ScriptParser;

struct ScriptRun {
    int status = 0;
    std::string errors;
    std::vector<nlohmann::json> states;
};

ScriptRun run(const std::string& text) {
    ScriptRun result;
    std::istringstream in(text);
    std::ostringstream out, err;
    {
        runner::GameSession::Options options;
        options.java = false;
        runner::GameSession session(options);
        result.status = runner::ScriptRunner(session, out, err).run(in);
    }
    result.errors = err.str();
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) result.states.push_back(nlohmann::json::parse(line));
    return result;
}

// A Normal game on the clock whose deal is a standing five, a single cell and a lying five.
const std::string kGame = "clock 2026-03-02 11:16:00\nlaunch\nwait 0.5\npress normalBtn\npress playBtn\nwait 0.3\n";

TEST(AidCommands, ParseWithTheirValues) {
    const auto hold = ScriptParser::parseLine("hold 1 4 7", 2);
    ASSERT_TRUE(hold.command.has_value());
    EXPECT_EQ(hold.command->kind, ScriptCommand::Kind::Hold);
    EXPECT_EQ(hold.command->numbers, (std::vector<double>{1, 4, 7}));

    const auto on = ScriptParser::parseLine("aids on", 1);
    ASSERT_TRUE(on.command.has_value());
    EXPECT_EQ(on.command->kind, ScriptCommand::Kind::Aids);
    EXPECT_TRUE(on.command->flag);
    const auto off = ScriptParser::parseLine("aids off", 1);
    ASSERT_TRUE(off.command.has_value());
    EXPECT_FALSE(off.command->flag);

    const auto release = ScriptParser::parseLine("release", 1);
    ASSERT_TRUE(release.command.has_value());
    EXPECT_EQ(release.command->kind, ScriptCommand::Kind::Release);
}

TEST(AidCommands, RefuseMalformedLines) {
    EXPECT_EQ(ScriptParser::parseLine("aids maybe", 1).error, "aids \"maybe\" is not on or off");
    EXPECT_EQ(ScriptParser::parseLine("aids", 1).error, "missing argument for aids (usage: aids on|off)");
    EXPECT_EQ(ScriptParser::parseLine("hold 0 10 3", 1).error, "row \"10\" must be 0 to 9");
    EXPECT_EQ(ScriptParser::parseLine("hold 0 1", 1).error, "missing argument for hold (usage: hold SLOT ROW COL)");
    EXPECT_EQ(ScriptParser::parseLine("release now", 1).error, "too many arguments for release (usage: release)");
}

TEST(AidCommands, FailWhenThereIsNothingToHoldOrRelease) {
    const ScriptRun menu = run("launch\nwait 0.2\nhold 0 0 0\n");
    EXPECT_EQ(menu.status, runner::ScriptRunner::kFailed);
    EXPECT_EQ(menu.errors, "line 3: hold needs the play screen\n");

    const ScriptRun noTouch = run(kGame + "release\n");
    EXPECT_EQ(noTouch.status, runner::ScriptRunner::kFailed);
    EXPECT_EQ(noTouch.errors, "line 7: release needs a touch that is down\n");

    const ScriptRun beforeLaunch = run("hold 0 0 0\n");
    EXPECT_EQ(beforeLaunch.status, runner::ScriptRunner::kMalformed);
    EXPECT_EQ(beforeLaunch.errors, "line 1: hold before launch\n");
}

TEST(AidCommands, ReportAPreviewOnlyWhileAPieceIsHeldWithTheAidsOn) {
    // Off from the start: holding shows nothing; switched on while held, the preview is there at
    // once; switched off again, it is gone; after the release there is none either.
    const ScriptRun r = run(kGame + "hold 1 3 3\nstate\naids on\nstate\naids off\nstate\naids on\nrelease\nstate\n");
    ASSERT_EQ(r.status, runner::ScriptRunner::kOk) << r.errors;
    ASSERT_EQ(r.states.size(), 4u);
    EXPECT_EQ(r.states[0]["held"], 1);
    EXPECT_FALSE(r.states[0].contains("preview"));
    ASSERT_TRUE(r.states[1].contains("preview"));
    EXPECT_EQ(r.states[1]["preview"]["target"], nlohmann::json::array({3, 3}));
    EXPECT_EQ(r.states[1]["preview"]["fits"], true);
    EXPECT_EQ(r.states[1]["preview"]["cells"], nlohmann::json::array({33}));
    EXPECT_FALSE(r.states[2].contains("preview"));
    EXPECT_EQ(r.states[3]["held"], -1);
    EXPECT_FALSE(r.states[3].contains("preview"));
    EXPECT_EQ(r.states[3]["board"]["codes"][33], 1);
}

TEST(AidCommands, ReleaseLetsGoWhereTheHeldTouchIs) {
    // The single cell held over the bottom-left cell: release ends that touch where it is, and
    // the drop lands where the preview said.
    // A key first takes the first plays' help away, which the player features show once.
    const ScriptRun r = run("aids on\n" + kGame + "key enter\nwait 0.1\nhold 1 0 0\nstate\nrelease\nstate\n");
    ASSERT_EQ(r.status, runner::ScriptRunner::kOk) << r.errors;
    ASSERT_EQ(r.states.size(), 2u);
    EXPECT_EQ(r.states[0]["preview"]["target"], nlohmann::json::array({0, 0}));
    EXPECT_EQ(r.states[1]["board"]["codes"][0], 1);
    EXPECT_EQ(r.states[1]["tray"], nlohmann::json::array({1, 0}));
}

}  // namespace
