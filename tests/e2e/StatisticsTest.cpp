// Statistics with the player features on: three games played to their end counted per type in
// the data folder's "statistics" and in the runner's state, the layer's chart with a bar per game
// and the best marked, the menu's bests, the HUD's "New best!" badge; nothing counted with the
// features off.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ContentView.h"
#include "core/MoveChooser.h"
#include "core/SquareSourceBar.h"
#include "engine/io/DurableFile.h"
#include "engine/scene/Node.h"
#include "engine/ui/Text.h"
#include "play/GameViewScene.h"
#include "play/PlayFeatures.h"
#include "play/PlayerAids.h"
#include "tests/support/TempFolder.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/ScriptRunner.h"

namespace {

namespace fs = std::filesystem;

class Statistics : public ::testing::Test {
protected:
    Statistics() : session_(options()) {}
    ~Statistics() override {
        PlayerAids::setOnByDefault(false);
        PlayFeatures::setOn(false);
    }

    runner::GameSession::Options options() {
        // The first plays' help has been seen (its own test shows it).
        std::ofstream(folder_ / "help-seen", std::ios::binary)
            << engine::DurableFile::encode("help-seen", "basics\ndifficult\nfunny\n");
        runner::GameSession::Options o;
        o.java = false;
        o.dataFolder = folder_.path();
        return o;
    }

    nlohmann::json script(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out, err;
        EXPECT_EQ(runner::ScriptRunner(session_, out, err).run(in), runner::ScriptRunner::kOk) << err.str();
        std::string last;
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) last = line;
        return last.empty() ? nlohmann::json() : nlohmann::json::parse(last);
    }

    // Plays the game on screen to its end with random legal moves; answers its final score and
    // whether the badge showed exactly while the shown score was above the best of its start.
    int playToTheEnd(int bestAtStart, bool& badgeRight) {
        MoveChooser chooser(MoveChooser::Strategy::Random, 9);
        badgeRight = true;
        for (int i = 0; i < 500; ++i) {
            GameViewScene* play = session_.playLayer();
            if (!play || play->isGameOverShown()) break;
            std::vector<int> types;
            for (const auto& piece : play->tray()->squares) types.push_back(piece->type);
            const auto move = chooser.choose(play->board()->model(), types);
            if (!move) break;
            EXPECT_TRUE(session_.place(move->slot, move->row, move->col));
            session_.host().advance(2);
            const engine::Node* badge = play->getChildByName(PlayFeatures::kBadgeName);
            if (!badge || badge->isVisible() != (play->shownScore() > bestAtStart)) badgeRight = false;
            EXPECT_EQ(play->bestScoreLabel()->getString(), std::to_string(bestAtStart));
        }
        EXPECT_TRUE(session_.playLayer() && session_.playLayer()->isGameOverShown());
        return session_.playLayer()->shownScore();
    }

    bptest::TempFolder folder_{"bp-stats"};
    runner::GameSession session_;
};

TEST_F(Statistics, ThreeGamesAreCountedAndShownWithTheirChart) {
    script("aids on\nclock 2026-04-10 09:00:00\nlaunch\nwait 0.5\npress normalBtn\npress playBtn\nwait 0.5\n");
    std::vector<int> scores;
    int best = 0;
    for (int game = 0; game < 3; ++game) {
        bool badgeRight = false;
        scores.push_back(playToTheEnd(best, badgeRight));
        EXPECT_TRUE(badgeRight) << "game " << game;
        best = std::max(best, scores.back());
        if (game < 2) script("wait 1\npress replayBtn\nwait 0.5\n");
    }
    const nlohmann::json state = script("wait 1\npress homeBtn\nwait 0.5\nstate\n");
    const nlohmann::json& normal = state["statistics"]["normal"];
    EXPECT_EQ(normal["played"], 3);
    EXPECT_EQ(normal["best"], best);
    EXPECT_EQ(normal["average"], (scores[0] + scores[1] + scores[2] + 1) / 3);
    ASSERT_EQ(normal["recent"].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(normal["recent"][i]["score"], scores[i]);
        EXPECT_EQ(normal["recent"][i]["date"], "2026-04-10");
    }
    EXPECT_EQ(state["statistics"]["difficult"]["played"], 0);
    EXPECT_EQ(state["nodes"]["normalBest"]["text"], "Best\n" + std::to_string(best));

    const nlohmann::json shown = script("press statsBtn\nwait 0.3\nshot " + (folder_ / "chart.png") + "\nstate\n");
    EXPECT_EQ(shown["layers"], nlohmann::json::array({"statsLayer"}));
    EXPECT_EQ(
        shown["nodes"]["statsNormalNumbers"]["text"],
        "Played 3    Best " + std::to_string(best) + "    Average " + std::to_string(normal["average"].get<int>()));
    EXPECT_EQ(shown["nodes"]["statsNormalBestMark"]["text"], std::to_string(best));
    EXPECT_TRUE(shown["nodes"]["statsNormalBestBar"]["visible"]);
    EXPECT_TRUE(fs::exists(folder_ / "chart.png"));
    // A tap closes it.
    const nlohmann::json closed = script("tap 540 1800\nwait 0.2\nstate\n");
    EXPECT_EQ(closed["layers"], nlohmann::json::array());
    // The statistics and settings buttons sit side by side under play, and stay there through
    // theme changes.
    const nlohmann::json themed =
        script("press clickSetBtn\nwait 0.5\npress CheckBox5\nwait 0.2\npress CheckBox2\nwait 0.2\nstate\n");
    const float playX = closed["nodes"]["playBtn"]["position"][0].get<float>();
    EXPECT_FLOAT_EQ(themed["nodes"]["statsBtn"]["position"][0].get<float>(), playX + 100);
    EXPECT_EQ(themed["nodes"]["statsBtn"]["position"], closed["nodes"]["statsBtn"]["position"]);
}

TEST_F(Statistics, WithTheFeaturesOffNoGameIsCountedAndTheMenuIsAsItWas) {
    const nlohmann::json menu = script("launch\nwait 0.5\nstate\n");
    EXPECT_FALSE(menu["nodes"].contains("statsBtn"));
    EXPECT_FALSE(menu["nodes"].contains("normalBest"));
    script("press playBtn\nwait 0.5\n");
    bool badgeRight = false;
    playToTheEnd(0, badgeRight);
    EXPECT_FALSE(badgeRight);  // no badge at all
    const nlohmann::json after = script("state\n");
    EXPECT_TRUE(after["statistics"].is_null());
    EXPECT_FALSE(fs::exists(folder_ / "statistics"));
}

}  // namespace
