// Resuming a game: with the player features on, a game left after a few drops comes back in a
// second run on the same data folder field for field (board codes and colours, barriers,
// erasers, tray pieces and slots, score), dealt by no draw; a saved game damaged in any byte is
// set aside and play starts afresh; a game that ends, a restart and leaving it forget it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ContentView.h"
#include "core/MoveChooser.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "engine/io/DurableFile.h"
#include "engine/io/FileUtils.h"
#include "play/GameInProgress.h"
#include "play/GameViewScene.h"
#include "play/PlayFeatures.h"
#include "play/PlayerAids.h"
#include "tests/support/TempFolder.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/ScriptRunner.h"
#include "tools/runner/StateReport.h"

namespace {

namespace fs = std::filesystem;

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// One run of the game on a data folder, the player features on.
class GameRun {
public:
    explicit GameRun(const std::string& folder) : session_(optionsFor(folder)) {}

    // Runs script lines; the states they print are kept.
    void script(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out, err;
        ASSERT_EQ(runner::ScriptRunner(session_, out, err).run(in), runner::ScriptRunner::kOk) << err.str();
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) states_.push_back(nlohmann::json::parse(line));
    }
    nlohmann::json state() {
        states_.clear();
        script("state\n");
        return states_.back();
    }
    // Drops chosen by the greedy chooser, each followed by the count-up's end.
    void drop(int drops) {
        MoveChooser chooser(MoveChooser::Strategy::Greedy, 11);
        for (int i = 0; i < drops; ++i) {
            GameViewScene* play = session_.playLayer();
            ASSERT_TRUE(play && !play->isGameOverShown());
            std::vector<int> types;
            for (const auto& piece : play->tray()->squares) types.push_back(piece->type);
            const auto move = chooser.choose(play->board()->model(), types);
            ASSERT_TRUE(move.has_value());
            ASSERT_TRUE(session_.place(move->slot, move->row, move->col));
            session_.host().advance(3);
        }
    }
    GameViewScene& play() { return *session_.playLayer(); }
    runner::GameSession& session() { return session_; }

private:
    static runner::GameSession::Options optionsFor(const std::string& folder) {
        runner::GameSession::Options options;
        options.java = false;
        options.dataFolder = folder;
        return options;
    }
    runner::GameSession session_;
    std::vector<nlohmann::json> states_;
};

class Resume : public ::testing::Test {
protected:
    Resume() {
        // The first plays' help has been seen (its own test shows it).
        std::ofstream(folder_ / "help-seen", std::ios::binary)
            << engine::DurableFile::encode("help-seen", "basics\ndifficult\nfunny\n");
    }
    void TearDown() override {
        PlayerAids::setOnByDefault(false);
        PlayFeatures::setOn(false);
    }

    // A game of that type on a fresh data folder after `drops` drops, still open when the run
    // ends; answers what the play screen showed then.
    nlohmann::json leaveAGame(const char* typeButton, int drops) {
        GameRun run(folder_.path());
        run.script(std::string("aids on\nclock 2026-03-02 11:16:00\nlaunch\nwait 0.5\npress ") + typeButton +
                   "\npress playBtn\nwait 0.5\n");
        run.drop(drops);
        EXPECT_TRUE(GameInProgress::capture(run.play(), left_));
        for (const auto& piece : run.play().tray()->squares) homes_.push_back(piece->homePosition);
        return run.state();
    }

    bptest::TempFolder folder_{"bp-resume"};
    SavedGame left_;
    std::vector<engine::Vec2> homes_;
};

// What a state shows of the game on the play screen.
nlohmann::json gameShown(const nlohmann::json& state) {
    return {{"board", state["board"]},
            {"tray", state["tray"]},
            {"trayPictures", state["trayPictures"]},
            {"scoreText", state["scoreText"]},
            {"bestScoreText", state["bestScoreText"]}};
}

TEST_F(Resume, AGameLeftInEachTypeComesBackFieldForFieldInASecondRun) {
    struct Case {
        const char* button;
        int drops;
    };
    // Four drops leave one slot of the second deal empty.
    for (const Case c : {Case{"normalBtn", 3}, Case{"difficultBtn", 4}, Case{"funnyBtn", 4}}) {
        SCOPED_TRACE(c.button);
        homes_.clear();
        const nlohmann::json before = leaveAGame(c.button, c.drops);
        ASSERT_TRUE(fs::exists((folder_ / GameInProgress::kFileName)));

        GameRun again(folder_.path());
        again.script("aids on\nclock 2026-05-09 08:00:00\nlaunch\nwait 0.5\nstate\npress playBtn\n");
        const nlohmann::json after = again.state();
        EXPECT_EQ(gameShown(after), gameShown(before));
        // The score is shown at once and is the stored score of the game on show.
        EXPECT_EQ(after["scoreText"], std::to_string(left_.score));
        const char* keys[] = {"UserScore", "UserScoreDifficult", "UserScoreFunny"};
        EXPECT_EQ(after["store"][keys[left_.type]], left_.score);
        // No deal and no barrier or eraser was drawn for the resumed game.
        for (const auto& line : after["log"]) {
            EXPECT_EQ(line.get<std::string>().find("loading new squares"), std::string::npos);
            EXPECT_EQ(line.get<std::string>().find("bad cell position"), std::string::npos);
        }
        SavedGame resumed;
        ASSERT_TRUE(GameInProgress::capture(again.play(), resumed));
        EXPECT_EQ(resumed, left_);
        std::vector<engine::Vec2> homes;
        for (const auto& piece : again.play().tray()->squares) homes.push_back(piece->homePosition);
        EXPECT_EQ(homes, homes_);
        if (c.drops == 4) {
            EXPECT_EQ(left_.tray.size(), 2u);
        }
    }
}

TEST_F(Resume, ASavedGameDamagedInAnyByteIsSetAsideAndPlayStartsAfresh) {
    leaveAGame("difficultBtn", 3);
    const std::string path = (folder_ / GameInProgress::kFileName);
    const std::string good = readBytes(path);
    ASSERT_FALSE(good.empty());
    // Every byte, read as the play screen reads it.
    engine::FileUtils::getInstance().setWritablePath(folder_.path());
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        bad[i] = static_cast<char>(bad[i] ^ 0x01);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << bad;
        EXPECT_FALSE(GameInProgress::load(1).has_value()) << "byte " << i;
        EXPECT_FALSE(fs::exists(path)) << "byte " << i;
    }
    // And once through the game: one line, the file kept aside, a new deal and a score of 0.
    std::string bad = good;
    bad[bad.size() / 2] = static_cast<char>(bad[bad.size() / 2] ^ 0x40);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bad;
    const std::size_t keptBefore =
        static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()));
    GameRun again(folder_.path());
    again.script("aids on\nlaunch\nwait 0.5\nstate\npress playBtn\nwait 0.5\n");
    const nlohmann::json after = again.state();
    int damagedLines = 0, deals = 0;
    for (const auto& line : after["log"]) {
        if (line.get<std::string>().find("game-in-progress: " + path + " is damaged") == 0) ++damagedLines;
        if (line.get<std::string>().find("loading new squares") != std::string::npos) ++deals;
    }
    EXPECT_EQ(damagedLines, 1);
    EXPECT_EQ(deals, 1);
    EXPECT_EQ(after["scoreText"], "0");
    EXPECT_EQ(readBytes(path + ".damaged-" + std::to_string(good.size() + 1)), bad);
    EXPECT_EQ(static_cast<std::size_t>(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator())),
              keptBefore);
}

TEST_F(Resume, ARestartLeavingTheGameAndTheEndOfAGameForgetIt) {
    struct Case {
        const char* what;
        const char* script;
    };
    const Case cases[] = {
        {"a confirmed restart", "press pauseBtn\nwait 0.5\npress restartBtn\nwait 0.3\npress yesBtn\nwait 0.5\n"},
        {"Yes on the leave-game question", "press backhomeBtn\nwait 0.3\npress yesBtn\nwait 0.5\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        leaveAGame("normalBtn", 2);
        GameRun again(folder_.path());
        again.script("aids on\nlaunch\nwait 0.5\npress playBtn\nwait 0.5\n");
        ASSERT_TRUE(GameInProgress::load(0).has_value());
        again.script(c.script);
        EXPECT_FALSE(GameInProgress::load(0).has_value());
        EXPECT_FALSE(fs::exists((folder_ / GameInProgress::kFileName)));
    }
    // A game played to its end.
    GameRun toTheEnd(folder_.path());
    toTheEnd.script("aids on\nlaunch\nwait 0.5\npress normalBtn\npress playBtn\nwait 0.5\n");
    MoveChooser chooser(MoveChooser::Strategy::Random, 5);
    for (int i = 0; i < 400 && !toTheEnd.play().isGameOverShown(); ++i) {
        if (i == 1) {
            ASSERT_TRUE(GameInProgress::load(0).has_value());
        }
        GameViewScene& play = toTheEnd.play();
        std::vector<int> types;
        for (const auto& piece : play.tray()->squares) types.push_back(piece->type);
        const auto move = chooser.choose(play.board()->model(), types);
        ASSERT_TRUE(move.has_value());
        ASSERT_TRUE(toTheEnd.session().place(move->slot, move->row, move->col));
        toTheEnd.session().host().advance(2);
    }
    ASSERT_TRUE(toTheEnd.play().isGameOverShown());
    EXPECT_FALSE(fs::exists((folder_ / GameInProgress::kFileName)));
}

TEST_F(Resume, ADifficultGameKeptWithItsBarriersDueMovesThemWhenResumed) {
    SavedGame game;
    game.type = 1;
    game.score = 104;
    game.barriersDue = true;
    game.barriers = {11, 55, 88};
    for (int p : game.barriers) game.codes[static_cast<std::size_t>(p)] = -1;
    game.codes[0] = 1;
    game.colours[0] = 3;
    game.tray = {{0, 17}, {2, 4}};
    engine::FileUtils::getInstance().setWritablePath(folder_.path());
    ASSERT_TRUE(GameInProgress::save(game));

    GameRun run(folder_.path());
    run.script("aids on\nlaunch\nwait 0.5\npress difficultBtn\npress playBtn\nwait 0.5\n");
    const nlohmann::json after = run.state();
    int moves = 0;
    for (const auto& line : after["log"]) {
        if (line.get<std::string>().find("bad cell position") == 0) ++moves;
    }
    // The three barriers were laid anew, once; the rest is the kept game.
    EXPECT_EQ(moves, 3);
    EXPECT_EQ(after["board"]["barriers"].size(), 3u);
    EXPECT_NE(after["board"]["barriers"], nlohmann::json::array({11, 55, 88}));
    EXPECT_EQ(after["scoreText"], "104");
    EXPECT_EQ(after["tray"], nlohmann::json::array({17, 4}));
    EXPECT_FALSE(run.play().barriersDue());
}

TEST_F(Resume, WithTheFeaturesOffNothingIsKept) {
    GameRun run(folder_.path());
    run.script("launch\nwait 0.5\npress playBtn\nwait 0.5\n");
    run.drop(3);
    run.script("background\nwait 0.2\nforeground\nwait 0.2\n");
    EXPECT_FALSE(fs::exists((folder_ / GameInProgress::kFileName)));
}

}  // namespace
