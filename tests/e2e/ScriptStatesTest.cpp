// End-to-end runs: each script in scripts/ drives the real game through the runner, and every
// `state` it prints must match the expected state written next to it.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "play/PlayFeatures.h"
#include "play/PlayerAids.h"
#include "tests/e2e/StateMatcher.h"
#include "tools/jvmhost/JvmHost.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/ScriptRunner.h"

namespace {

// Each entry of the list at the end becomes one ScriptCase, and both tests below run once for it.
struct ScriptCase {
    const char* name;  // scripts/<name>.run and scripts/<name>.expected
    // Copied into the session's options. When it is true the tests first assert that a JVM is
    // current, so a missing one is reported by its own message instead of as wrong states.
    bool java;
};

// A file that cannot be opened reads as an empty string, with no exception, so callers check for
// empty text before they use the result.
std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class ScriptStates : public ::testing::TestWithParam<ScriptCase> {};

// Runs a script's text in a fresh session; answers the states it printed, one JSON object each.
std::vector<nlohmann::json> statesOf(const ScriptCase& c, const std::string& text, int& status, std::string& errors) {
    std::istringstream script(text);
    std::ostringstream out, err;
    {
        // The session and its runner live only inside this block: each call starts from a new
        // session, and whatever the two write while being destroyed is in the streams before they
        // are read.
        runner::GameSession::Options options;
        options.java = c.java;
        runner::GameSession session(options);
        runner::ScriptRunner runner(session, out, err);
        status = runner.run(script);
    }
    errors = err.str();
    std::vector<nlohmann::json> states;
    std::istringstream lines(out.str());
    // Each printed line must be one complete JSON value. A line that is not makes parse throw,
    // which ends the test as a failure.
    for (std::string line; std::getline(lines, line);) states.push_back(nlohmann::json::parse(line));
    return states;
}

TEST_P(ScriptStates, PrintTheExpectedStates) {
    const ScriptCase& c = GetParam();
    const std::string base = std::string(BP_E2E_SCRIPT_DIR) + "/" + c.name;
    std::ifstream script(base + ".run");
    ASSERT_TRUE(script) << "cannot read " << base << ".run";
    const std::string expectedText = readFile(base + ".expected");
    ASSERT_FALSE(expectedText.empty()) << "cannot read " << base << ".expected";
    // Comments are accepted here, so the expected file can carry notes between its states.
    // Malformed JSON still throws.
    const nlohmann::json expected = nlohmann::json::parse(expectedText, nullptr, true, /*ignore_comments=*/true);
    ASSERT_TRUE(expected.is_array());

    if (c.java) {
        ASSERT_NE(jvmhost::JvmHost::current(), nullptr) << "this script needs the Java side";
    }
    std::ostringstream out, err;
    int status = 0;
    {
        runner::GameSession::Options options;
        options.java = c.java;
        runner::GameSession session(options);
        runner::ScriptRunner runner(session, out, err);
        status = runner.run(script);
    }
    // A failed script does not end the test here; the states it did print are still compared,
    // which helps to show where it went astray.
    EXPECT_EQ(status, runner::ScriptRunner::kOk) << err.str();

    std::vector<nlohmann::json> states;
    std::istringstream lines(out.str());
    for (std::string line; std::getline(lines, line);) states.push_back(nlohmann::json::parse(line));
    // This has to stop the test on a mismatch, because the loop below uses one index for both
    // lists.
    ASSERT_EQ(states.size(), expected.size()) << "the script printed " << states.size() << " states";
    for (std::size_t i = 0; i < states.size(); ++i) {
        // The expected state goes first: the matcher walks its keys, so fields that only the
        // actual state has are not reported.
        const std::vector<std::string> wrong = e2e::StateMatcher::differences(expected[i], states[i]);
        std::string report;
        for (const std::string& w : wrong) report += "\n  " + w;
        EXPECT_TRUE(wrong.empty()) << "state " << i + 1 << " of " << c.name << ":" << report;
    }
    // The condition is the JVM itself and not c.java, so a case without Java is checked too
    // whenever a JVM is current.
    if (jvmhost::JvmHost* jvm = jvmhost::JvmHost::current()) {
        EXPECT_FALSE(jvm->clearPendingException()) << "a Java exception was left pending";
        const std::string console = jvm->takeConsoleOutput();
        EXPECT_EQ(console.find("WARNING"), std::string::npos) << console;
    }
}

// The aids only look: a script run with them on (and the other player features, which change
// what the game does, off) gives the states of the run without them, field for field (board,
// scores, store, log, audio, Java calls, timeline, nodes and all).
TEST_P(ScriptStates, AreTheSameWithThePlayerAidsOn) {
    const ScriptCase& c = GetParam();
    if (c.java) {
        ASSERT_NE(jvmhost::JvmHost::current(), nullptr) << "this script needs the Java side";
    }
    // Both runs get this same text, so the only intended difference between them is the aids
    // switch.
    const std::string text = readFile(std::string(BP_E2E_SCRIPT_DIR) + "/" + c.name + ".run");
    ASSERT_FALSE(text.empty());
    int plainStatus = 0, aidedStatus = 0;
    std::string plainErrors, aidedErrors;
    const std::vector<nlohmann::json> plain = statesOf(c, text, plainStatus, plainErrors);
    // The switch is static and so outlives a session. It is set before the second session is built
    // and put back afterwards, or later tests would start with the aids on.
    PlayerAids::setOnByDefault(true);
    const std::vector<nlohmann::json> aided = statesOf(c, text, aidedStatus, aidedErrors);
    PlayerAids::setOnByDefault(false);
    PlayFeatures::setOn(false);
    EXPECT_EQ(plainStatus, runner::ScriptRunner::kOk) << plainErrors;
    EXPECT_EQ(aidedStatus, runner::ScriptRunner::kOk) << aidedErrors;
    ASSERT_EQ(aided.size(), plain.size());
    // Two empty lists would have equal sizes and the loop would compare nothing, so at least one
    // state is required.
    ASSERT_FALSE(plain.empty());
    for (std::size_t i = 0; i < plain.size(); ++i) {
        // Everything but the preview, which only a held piece with the aids on shows.
        nlohmann::json seen = aided[i], expected = plain[i];
        // Both erasures work on copies, and erasing a key that is absent does nothing.
        seen.erase("preview");
        expected.erase("preview");
        for (const auto& [field, value] : expected.items()) {
            // A missing field reads as null here, so a field that is null in the plain run and
            // absent from the aided one passes this line; with no other change, the size
            // comparison below then fails, for example 11 fields against 12.
            EXPECT_EQ(seen.value(field, nlohmann::json()), value)
                << "state " << i + 1 << " of " << c.name << ", field " << field;
        }
        EXPECT_EQ(seen.size(), expected.size()) << "state " << i + 1 << " of " << c.name;
    }
}

// The last argument names each test after its script, as in
// Scripts/ScriptStates.PrintTheExpectedStates/no_java_side. GoogleTest accepts only letters,
// digits and underscores there and wants each name once, so script names must keep to that.
INSTANTIATE_TEST_SUITE_P(
    Scripts, ScriptStates,
    ::testing::Values(ScriptCase{"normal_row_and_column", true}, ScriptCase{"game_over_and_replay", true},
                      ScriptCase{"difficult_barriers_move", true}, ScriptCase{"funny_cross_eraser", true},
                      ScriptCase{"pause_restart_leave", true}, ScriptCase{"language_change_in_background", true},
                      ScriptCase{"back_key_double_press", true}, ScriptCase{"settings_theme_and_music", true},
                      ScriptCase{"scene_change_in_the_tap_frame", true}, ScriptCase{"state_shows_everything", true},
                      ScriptCase{"cancel_keeps_the_piece_lifted", true}, ScriptCase{"java_faults", true},
                      ScriptCase{"no_java_side", false}, ScriptCase{"aids_hold_and_release", true}),
    [](const ::testing::TestParamInfo<ScriptCase>& info) { return std::string(info.param.name); });

}  // namespace
