// The hint through the runner: with the aids on, `hint`, the H key and the hint button show the
// greedy chooser's move as the landing preview; it is a legal move, it changes neither the board
// nor the score, and it goes once the board changes. With the aids off there is no hint and H is
// a key like any other.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/ContentView.h"
#include "core/MoveChooser.h"
#include "core/SquareCatalogue.h"
#include "core/SquareSourceBar.h"
#include "engine/ui/Text.h"
#include "play/DropRules.h"
#include "play/GameViewScene.h"
#include "play/PlayFeatures.h"
#include "play/PlayerAids.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/ScriptRunner.h"

namespace {

class Hint : public ::testing::Test {
protected:
    Hint() : session_(options()) {}
    void TearDown() override {
        PlayerAids::setOnByDefault(false);
        PlayFeatures::setOn(false);
    }

    static runner::GameSession::Options options() {
        runner::GameSession::Options o;
        o.java = false;
        return o;
    }
    // Runs script lines; answers the status and keeps the last state printed.
    int script(const std::string& text) {
        std::istringstream in(text);
        std::ostringstream out, err;
        const int status = runner::ScriptRunner(session_, out, err).run(in);
        std::istringstream lines(out.str());
        for (std::string line; std::getline(lines, line);) state_ = nlohmann::json::parse(line);
        return status;
    }
    // A Normal game after a few of the chooser's own drops, so the board is not empty.
    void startAGame(bool aids) {
        ASSERT_EQ(script(std::string(aids ? "aids on\n" : "") +
                         "clock 2026-03-02 11:16:00\nlaunch\nwait 0.5\npress playBtn\nwait 0.5\n"),
                  runner::ScriptRunner::kOk);
        MoveChooser chooser(MoveChooser::Strategy::Greedy, 4);
        for (int drop = 0; drop < 5; ++drop) {
            const auto move = chooser.choose(play().board()->model(), trayTypes());
            ASSERT_TRUE(move.has_value());
            ASSERT_TRUE(session_.place(move->slot, move->row, move->col));
            session_.host().advance(2);
        }
    }
    GameViewScene& play() { return *session_.playLayer(); }
    std::vector<int> trayTypes() {
        std::vector<int> types;
        for (const auto& piece : play().tray()->squares) types.push_back(piece->type);
        return types;
    }
    std::string shownScore() { return play().scoreLabel()->getString(); }

    runner::GameSession session_;
    nlohmann::json state_;
};

TEST_F(Hint, IsTheChoosersLegalMoveShownAsThePreviewAndChangesNothing) {
    startAGame(true);
    const BoardModel before = play().board()->model();
    const std::string scoreBefore = shownScore();
    const auto expected = MoveChooser::hintFor(before, trayTypes());
    ASSERT_TRUE(expected.has_value());

    ASSERT_EQ(script("hint\nwait 1\nstate\n"), runner::ScriptRunner::kOk);
    ASSERT_TRUE(state_.contains("hint")) << state_.dump();
    const nlohmann::json hint = state_["hint"];
    EXPECT_EQ(hint, (nlohmann::json{{"slot", expected->slot}, {"row", expected->row}, {"col", expected->col}}));

    // A legal move: the drop's own rules take it.
    const Square& piece = *play().tray()->squares.at(static_cast<std::size_t>(expected->slot));
    EXPECT_EQ(play().dropRules().judgeDrop(&piece, expected->row, expected->col), DropVerdict::Fits);
    // Shown as the landing preview of that piece on that cell, nothing held.
    const LandingPreview& preview = play().aids().preview();
    EXPECT_FALSE(preview.held);
    EXPECT_TRUE(preview.fits);
    EXPECT_EQ(preview.pieceType, piece.type);
    EXPECT_EQ(preview.row, expected->row);
    EXPECT_EQ(preview.col, expected->col);
    EXPECT_EQ(static_cast<int>(preview.cells.size()), SquareCatalogue::shape(piece.type).cellCount);
    // Nothing else changed.
    EXPECT_EQ(play().board()->model().contentArray(), before.contentArray());
    EXPECT_EQ(shownScore(), scoreBefore);
    EXPECT_EQ(state_["scoreText"], scoreBefore);
    EXPECT_EQ(play().heldSlot(), -1);

    // The same hint by the key and by the button.
    ASSERT_EQ(script("wait 0.1\nkey h\nstate\n"), runner::ScriptRunner::kOk);
    EXPECT_EQ(state_["hint"], hint);
    EXPECT_EQ(play().getChildByName(GameViewScene::kAlertHomeName), nullptr) << "H asks for a hint, not to leave";
    ASSERT_EQ(script("press hintBtn\nstate\n"), runner::ScriptRunner::kOk);
    EXPECT_EQ(state_["hint"], hint);

    // Playing it: the hint goes with the board it was for.
    ASSERT_EQ(script("place " + std::to_string(expected->slot) + " " + std::to_string(expected->row) + " " +
                     std::to_string(expected->col) + "\nwait 2\nstate\n"),
              runner::ScriptRunner::kOk);
    EXPECT_TRUE(state_["hint"].is_null()) << state_["hint"].dump();
    EXPECT_NE(play().board()->model().contentArray(), before.contentArray());
}

TEST_F(Hint, PickingAPieceUpTakesTheHintAway) {
    startAGame(true);
    ASSERT_EQ(script("hint\nhold 0 0 0\nstate\n"), runner::ScriptRunner::kOk);
    EXPECT_TRUE(state_["hint"].is_null());
    EXPECT_TRUE(play().aids().preview().held);
}

TEST_F(Hint, WithTheAidsOffThereIsNoHintAndHIsAnyKey) {
    startAGame(false);
    EXPECT_EQ(play().aids().hintButton(), nullptr);
    EXPECT_EQ(script("hint\n"), runner::ScriptRunner::kFailed);
    ASSERT_EQ(script("state\n"), runner::ScriptRunner::kOk);
    EXPECT_FALSE(state_.contains("hint"));
    // As every released key on the play screen: the leave-game question.
    ASSERT_EQ(script("key h\n"), runner::ScriptRunner::kOk);
    EXPECT_NE(play().getChildByName(GameViewScene::kAlertHomeName), nullptr);
}

}  // namespace
