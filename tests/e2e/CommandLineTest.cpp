// blockpuzzle-run's command line: the options of the three kinds of run, and the built program
// itself reading a script from standard input, reporting a bad line with status 2 and running on
// a copy of the resource tree.
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/host/HeadlessHost.h"
#include "tests/support/AppFixture.h"
#include "tools/runner/CommandLine.h"

namespace {

using runner::CommandLine;

// Tests the runner at two levels. The parser tests hand argument lists straight to
// CommandLine::parse and look at either the filled-in options or the reason for the refusal. The
// RunnerProgram tests go through runProgram, which starts the built executable in a shell with its
// three standard streams tied to files, then judge the exit status and the text it left. Each of
// those runs is a process of its own, so only files in a folder the test shares between runs can
// carry anything from one to the next.
std::optional<CommandLine> parse(const std::vector<std::string>& args, std::string& error) {
    return CommandLine::parse(args, error);
}

TEST(CommandLine, ReadsAScriptRun) {
    std::string error;
    const auto c = parse({"--java", "off", "--data", "/tmp/x", "play.run"}, error);
    ASSERT_TRUE(c.has_value()) << error;
    EXPECT_EQ(c->mode, CommandLine::Mode::Script);
    EXPECT_FALSE(c->java);
    EXPECT_EQ(c->dataFolder, "/tmp/x");
    EXPECT_EQ(c->script, "play.run");
    EXPECT_EQ(c->resources, "") << "the build's own tree unless told";

    const auto copied = parse({"--resources", "/tmp/tree", "-"}, error);
    ASSERT_TRUE(copied.has_value()) << error;
    EXPECT_EQ(copied->resources, "/tmp/tree");

    // A lone dash counts as a script name, not as an unknown option. With no --java given the Java
    // side is on, which is why the first case above has to turn it off.
    const auto stdinScript = parse({"-"}, error);
    ASSERT_TRUE(stdinScript.has_value()) << error;
    EXPECT_EQ(stdinScript->script, "-");
    EXPECT_TRUE(stdinScript->java);
}

TEST(CommandLine, ReadsABotRunWithItsClockInOneOrTwoWords) {
    std::string error;
    // The date and the time arrive as two arguments here, as a shell passes them without quotes,
    // so --clock has to take the second word too. The expected 1772359200 is 10:00:00 in UTC:
    // 1772323200 for midnight of that day plus 36000 seconds.
    const auto c = parse(
        {"--bot", "random", "--games", "12", "--type", "2", "--seed", "9", "--clock", "2026-03-01", "10:00:00"}, error);
    ASSERT_TRUE(c.has_value()) << error;
    EXPECT_EQ(c->mode, CommandLine::Mode::Bot);
    EXPECT_EQ(c->strategy, MoveChooser::Strategy::Random);
    EXPECT_EQ(c->games, 12);
    EXPECT_EQ(c->gameType, 2);
    EXPECT_EQ(c->seed, 9u);
    ASSERT_TRUE(c->clock.has_value());
    EXPECT_DOUBLE_EQ(*c->clock, 1772359200);

    const auto oneWord =
        parse({"--bot", "greedy", "--games", "1", "--type", "0", "--clock", "2026-03-01 10:00:00"}, error);
    ASSERT_TRUE(oneWord.has_value()) << error;
    EXPECT_DOUBLE_EQ(*oneWord->clock, 1772359200);
}

TEST(CommandLine, ReadsAMonkeyRun) {
    std::string error;
    // Unlike --bot, --monkey needs neither --games nor --type.
    const auto c = parse({"--monkey", "500", "--seed", "3", "--java", "off"}, error);
    ASSERT_TRUE(c.has_value()) << error;
    EXPECT_EQ(c->mode, CommandLine::Mode::Monkey);
    EXPECT_EQ(c->events, 500);
    EXPECT_EQ(c->seed, 3u);
}

// The label becomes part of the test's name, so it must be unique in the table and hold only
// letters, digits and underscores.
struct BadArguments {
    const char* label;
    std::vector<std::string> args;
    const char* error;
};

class BadCommandLine : public ::testing::TestWithParam<BadArguments> {};

TEST_P(BadCommandLine, IsRefusedWithTheReason) {
    std::string error;
    EXPECT_FALSE(parse(GetParam().args, error).has_value());
    // The whole message is compared, so rewording one in the parser means changing its row here.
    EXPECT_EQ(error, GetParam().error);
}

// Rows that mix kinds of run carry a complete set of bot options. Otherwise the missing --games or
// --type could be reported in place of the conflict the row is about.
INSTANTIATE_TEST_SUITE_P(
    Table, BadCommandLine,
    ::testing::Values(
        BadArguments{"NoScript", {"--java", "on"}, "no script given"},
        BadArguments{"JavaMaybe", {"--java", "maybe", "a.run"}, "--java takes on or off, not maybe"},
        BadArguments{"UnknownBot",
                     {"--bot", "clever", "--games", "1", "--type", "0"},
                     "--bot takes random or greedy, not clever"},
        BadArguments{"BotWithoutType", {"--bot", "greedy", "--games", "3"}, "--bot needs --games N and --type 0|1|2"},
        BadArguments{"TypeThree",
                     {"--bot", "greedy", "--games", "3", "--type", "3"},
                     "--type takes 0 (Normal), 1 (Difficult) or 2 (Funny), not 3"},
        BadArguments{"ZeroGames",
                     {"--bot", "greedy", "--games", "0", "--type", "0"},
                     "--games takes a count of at least 1, not 0"},
        BadArguments{
            "BadClock", {"--monkey", "5", "--clock", "2026-03-01", "25:00:00"}, "--clock takes YYYY-MM-DD HH:MM:SS"},
        BadArguments{"BotAndMonkey",
                     {"--bot", "greedy", "--games", "1", "--type", "0", "--monkey", "4"},
                     "--bot and --monkey do not go together"},
        BadArguments{"ScriptWithBot",
                     {"--bot", "greedy", "--games", "1", "--type", "0", "a.run"},
                     "a script does not go with --bot or --monkey"},
        BadArguments{"TwoScripts", {"a.run", "b.run"}, "more than one script given (a.run, b.run)"},
        BadArguments{"UnknownOption", {"--fast", "a.run"}, "unknown option --fast"},
        BadArguments{"ValueMissing", {"--data"}, "--data needs a value"},
        BadArguments{"ResourcesMissing", {"a.run", "--resources"}, "--resources needs a value"},
        BadArguments{"TimelineMissing", {"a.run", "--timeline"}, "--timeline needs a value"}),
    [](const ::testing::TestParamInfo<BadArguments>& info) { return std::string(info.param.label); });

// Runs the built program with a script on standard input; answers the exit status.
int runProgram(const std::string& arguments, const std::string& script, std::string& out, std::string& err) {
    bptest::TempFolder folder;
    const std::string in = folder / "script.run", outFile = folder / "out", errFile = folder / "err";
    // The unnamed stream is destroyed at the end of this statement, which flushes and closes the
    // file before the shell opens it for reading.
    std::ofstream(in) << script;
    // The arguments go in as they are and the shell splits them, so a caller must put its own
    // quotes around a value with a space, such as the clock.
    const std::string command = std::string("'") + BP_RUNNER_PATH + "' " + arguments + " < '" + in + "' > '" + outFile +
                                "' 2> '" + errFile + "'";
    const int raw = std::system(command.c_str());
    std::ostringstream o, e;
    // Each file gets its own string stream because copying an empty file sets the stream's fail
    // bit. The text is then simply empty, and the other stream is not affected.
    o << std::ifstream(outFile).rdbuf();
    e << std::ifstream(errFile).rdbuf();
    out = o.str();
    err = e.str();
    // std::system answers a wait status, not the exit code itself. No exit code is negative, so -1
    // fails every status check in the tests below.
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
}

TEST(RunnerProgram, StopsAtAMalformedLineOfStandardInputWithStatusTwo) {
    std::string out, err;
    const int status = runProgram("--java off -", "launch\nstate\ntap 540 middle\nstate\n", out, err);
    EXPECT_EQ(status, 2);
    EXPECT_NE(err.find("line 3: coordinate \"middle\" is not a number\n"), std::string::npos) << err;
    // Only the state before the bad line was printed.
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 1) << out;
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the output begins with the text.
    EXPECT_EQ(out.rfind("{\"time\":0", 0), 0u) << out;
}

TEST(RunnerProgram, RunsAGoodScriptFromStandardInputWithTheJavaSide) {
    std::string out, err;
    const int status = runProgram("-", "launch\nwait 0.25\nstate\n", out, err);
    EXPECT_EQ(status, 0) << err;
    EXPECT_NE(out.find("\"scene\":\"menu\""), std::string::npos) << out;
    EXPECT_NE(out.find("\"command 4113\""), std::string::npos) << "the Java side took the start command: " << out;
}

// The timeline file is what bench/same-output compares between two builds: it must hold the
// game's log, audio and Java calls with their virtual times, and be the same for the same run.
TEST(RunnerProgram, WritesTheSameTimelineFileForTheSameBotRun) {
    bptest::TempFolder folder;
    // Both runs share the folder but write to data0 and data1, so a best score stored by the first
    // cannot change the second.
    std::string timelines[2];
    for (int run = 0; run < 2; ++run) {
        const std::string file = folder / ("timeline" + std::to_string(run));
        std::string out, err;
        const int status = runProgram(
            "--java off --clock '2026-03-01 10:00:00' --bot greedy --games 2 --type 1 "
            "--data '" +
                (folder / ("data" + std::to_string(run))) + "' --timeline '" + file + "'",
            "", out, err);
        // Stops here on a failed run, since two missing timelines would read as empty and compare
        // equal.
        ASSERT_EQ(status, 0) << err;
        std::ostringstream text;
        text << std::ifstream(file).rdbuf();
        timelines[run] = text.str();
    }
    EXPECT_EQ(timelines[0], timelines[1]);
    // Equality alone would also hold for two empty files, so the contents are checked as well.
    const std::string& t = timelines[0];
    EXPECT_EQ(t.rfind("0.000 system main: ", 0), 0u) << t.substr(0, 200);
    EXPECT_NE(t.find(" audio play effect sounds_android/putDown.ogg\n"), std::string::npos);
    EXPECT_NE(t.find(" log bad cell position is "), std::string::npos) << "a Difficult game's barriers are logged";
}

TEST(RunnerProgram, RefusesABadOptionWithStatusTwoAndTheUsage) {
    std::string out, err;
    // The reason is the parser's own, as in the BotWithoutType row, here with the program's name
    // in front.
    EXPECT_EQ(runProgram("--bot greedy --games 2", "", out, err), 2);
    EXPECT_NE(err.find("blockpuzzle-run: --bot needs --games N and --type 0|1|2"), std::string::npos) << err;
    EXPECT_NE(err.find("usage:"), std::string::npos) << err;
}

TEST(RunnerProgram, RunsOnACopyOfTheResourceTreeWithOnePictureRemoved) {
    bptest::TempFolder folder;
    const std::filesystem::path tree = std::filesystem::path(folder.path()) / "resources";
    std::filesystem::copy(engine::HeadlessHost::defaultResourceRoot(), tree, std::filesystem::copy_options::recursive);
    // Removing a file that is not there answers false, so a renamed picture stops the test instead
    // of letting it run on a complete tree.
    ASSERT_TRUE(std::filesystem::remove(tree / "res" / "btn_play.png"));

    std::string out, err;
    const int status =
        runProgram("--java off --resources '" + tree.string() + "' -", "launch\nwait 0.25\nstate\n", out, err);
    EXPECT_EQ(status, 0) << err;
    // The script asks for one state only, so the whole output parses as a single JSON value.
    const nlohmann::json state = nlohmann::json::parse(out);
    // The button keeps its name and shows a stand-in; no folder holds its picture any more.
    EXPECT_EQ(state["scene"], "menu");
    EXPECT_EQ(state["nodes"]["playBtn"]["picture"], "btn_play.png");
    EXPECT_EQ(state["nodes"]["playBtn"]["folder"], "");
    EXPECT_EQ(state["nodes"]["normalBtn"]["folder"], "en_lproj") << "the rest still comes from the copy";
    int lines = 0;
    // Each comparison adds 0 or 1, so a log line naming the picture twice still counts once.
    for (const auto& line : state["log"]) lines += line.get<std::string>().find("btn_play.png") != std::string::npos;
    EXPECT_GE(lines, 1) << state["log"].dump();
}

}  // namespace
