// The first plays' help with the player features on: the three steps on the first Play ever, the
// Difficult and Funny cards on the first game of each, each shown once (across relaunches on the
// same data folder), a key or a tap turning the cards without reaching the game, the texts in
// the device's language; nothing shown with the features off.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "play/PlayFeatures.h"
#include "play/PlayerAids.h"
#include "tests/support/TempFolder.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/ScriptRunner.h"

namespace {

namespace fs = std::filesystem;

class Help : public ::testing::Test {
protected:
    ~Help() override {
        PlayerAids::setOnByDefault(false);
        PlayFeatures::setOn(false);
    }

    // Runs a script on a new session of the data folder; answers its states.
    std::vector<nlohmann::json> run(const std::string& text, bool java = false) {
        runner::GameSession::Options options;
        options.java = java;
        options.dataFolder = folder_.path();
        runner::GameSession session(options);
        std::istringstream in(text);
        std::ostringstream out, err;
        EXPECT_EQ(runner::ScriptRunner(session, out, err).run(in), runner::ScriptRunner::kOk) << err.str();
        std::vector<nlohmann::json> states;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) states.push_back(nlohmann::json::parse(line));
        return states;
    }

    static bool shows(const nlohmann::json& state, const char* node) {
        return state["nodes"].contains(node) && state["nodes"][node]["visible"].get<bool>();
    }

    bptest::TempFolder folder_{"bp-help"};
};

TEST_F(Help, EachCardShowsOnceAndAKeyOrATapTurnsItWithoutReachingTheGame) {
    const auto first =
        run("aids on\nclock 2026-03-02 11:16:00\nlaunch\nwait 0.5\npress difficultBtn\npress playBtn\nwait 0.5\nstate\n"
            "key enter\nwait 0.1\nstate\ntap 540 960\nwait 0.1\nstate\nplace 1 0 0\nwait 0.5\nstate\n");
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[0]["layers"], nlohmann::json::array({"helpLayer"}));
    for (const char* step : {"helpStep1", "helpStep2", "helpStep3"}) EXPECT_TRUE(shows(first[0], step)) << step;
    EXPECT_EQ(first[0]["nodes"]["helpStep1"]["text"], "Drag a piece from the tray\nonto the board");
    // The key turned to the Difficult card; neither it nor the tap opened the leave-game question.
    EXPECT_EQ(first[1]["layers"], nlohmann::json::array({"helpLayer"}));
    EXPECT_TRUE(shows(first[1], "helpBarriers"));
    EXPECT_FALSE(shows(first[1], "helpStep1"));
    EXPECT_EQ(first[2]["layers"], nlohmann::json::array());
    EXPECT_EQ(first[2]["board"]["codes"], first[0]["board"]["codes"]);
    // The game goes on under it as before.
    EXPECT_EQ(first[3]["board"]["codes"][0], 1);

    // A second run on the same folder: no basics again; a first Funny game shows its card only.
    const auto second =
        run("aids on\nlaunch\nwait 0.5\npress playBtn\nwait 0.5\nstate\npress backhomeBtn\nwait 0.3\npress yesBtn\n"
            "wait 0.5\npress funnyBtn\npress playBtn\nwait 0.5\nstate\nkey enter\nwait 0.1\nstate\n");
    ASSERT_EQ(second.size(), 3u);
    EXPECT_EQ(second[0]["layers"], nlohmann::json::array());
    EXPECT_EQ(second[1]["layers"], nlohmann::json::array({"helpLayer"}));
    for (const char* eraser : {"helpEraser1", "helpEraser2", "helpEraser3"}) EXPECT_TRUE(shows(second[1], eraser));
    EXPECT_FALSE(shows(second[1], "helpStep1"));
    EXPECT_EQ(second[2]["layers"], nlohmann::json::array());

    const auto third = run("aids on\nlaunch\nwait 0.5\npress funnyBtn\npress playBtn\nwait 0.5\nstate\n");
    EXPECT_EQ(third[0]["layers"], nlohmann::json::array());
}

TEST_F(Help, TheTextsComeInTheDevicesLanguage) {
    const struct {
        int code;
        const char* step;
    } cases[] = {{1, "把托盘里的方块拖到棋盘上"}, {2, "把托盤裡的方塊拖到棋盤上"}};
    for (const auto& c : cases) {
        fs::remove(folder_ / "help-seen");
        const auto states = run(
            "aids on\nlang " + std::to_string(c.code) + "\nlaunch\nwait 0.5\npress playBtn\nwait 0.5\nstate\n", true);
        ASSERT_EQ(states.size(), 1u);
        EXPECT_EQ(states[0]["nodes"]["helpStep1"]["text"], c.step);
        EXPECT_EQ(states[0]["nodes"]["helpStep1"]["font"], "Thonburi");
    }
}

TEST_F(Help, WithTheFeaturesOffNoHelpShows) {
    const auto states = run("launch\nwait 0.5\npress playBtn\nwait 0.5\nstate\n");
    EXPECT_EQ(states[0]["layers"], nlohmann::json::array());
    EXPECT_FALSE(fs::exists(folder_ / "help-seen"));
}

}  // namespace
