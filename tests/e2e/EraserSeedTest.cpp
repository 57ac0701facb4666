// The Funny eraser chance draws from the game's random stream only: after `seed`, bursts of
// particles drawn on the menu and while a game runs leave the erasers where they would be.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/Cell.h"
#include "core/ContentView.h"
#include "core/MoveChooser.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "engine/base/Clock.h"
#include "play/GameViewScene.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/ScriptRunner.h"

namespace {

constexpr double kTenOClock = 1772359200;  // 2026-03-01 10:00:00 UTC

struct FunnyGame {
    std::vector<std::string> erasers;  // after each drop: "position:kind ..."
    int clears = 0;                    // drops that cleared at least one line
};

std::string erasersOn(const ContentView& board) {
    std::string out;
    for (int position = 0; position < 100; ++position) {
        if (board.model().hasEraser(position)) {
            out += std::to_string(position) + ":" + std::to_string(board.model().eraserAt(position)) + " ";
        }
    }
    return out;
}

// The same Funny game with seed 5, the same moves and the same wall clock at every drop; with
// `extraBursts` the menu's selection burst plays four more times and every clearing's particles
// run on for longer before the next drop.
FunnyGame play(bool extraBursts) {
    runner::GameSession::Options options;
    options.java = false;
    options.clockStart = kTenOClock;
    runner::GameSession session(options);
    std::ostringstream out, err;
    runner::ScriptRunner script(session, out, err);
    std::string text = "launch\nwait 0.5\nseed 5\n";
    if (extraBursts) text += "press normalBtn\nwait 0.5\npress difficultBtn\nwait 0.5\npress normalBtn\nwait 0.5\n";
    text += "press funnyBtn\nwait 0.5\nclock 2026-03-01 10:00:00\npress playBtn\nwait 0.3\n";
    std::istringstream in(text);
    EXPECT_EQ(script.run(in), runner::ScriptRunner::kOk) << err.str();

    FunnyGame game;
    MoveChooser chooser(MoveChooser::Strategy::Greedy, 3);
    for (int drop = 0; drop < 60; ++drop) {
        GameViewScene* screen = session.playLayer();
        if (!screen || screen->isGameOverShown() || !screen->board() || !screen->tray()) break;
        const BoardModel& board = screen->board()->model();
        std::vector<int> types;
        for (const auto& piece : screen->tray()->squares) types.push_back(piece->type);
        const auto move = chooser.choose(board, types);
        if (!move) break;
        BoardModel::Clearing clearing;
        if (board.previewPlacement(types[static_cast<std::size_t>(move->slot)], move->row, move->col, clearing) &&
            clearing.lines() > 0) {
            ++game.clears;
        }
        engine::WallClock::setVirtual(kTenOClock + 60.0 * (drop + 1));
        EXPECT_TRUE(session.place(move->slot, move->row, move->col));
        session.host().advance(extraBursts ? 1.5 : 0.4);
        if (session.playLayer() && session.playLayer()->board())
            game.erasers.push_back(erasersOn(*session.playLayer()->board()));
    }
    return game;
}

TEST(EraserSeed, TheSameSeedGivesTheSameErasersWithAndWithoutExtraBursts) {
    const FunnyGame plain = play(false);
    const FunnyGame busy = play(true);
    // The chance was drawn often enough to tell: every clearing draws it once.
    EXPECT_GE(plain.clears, 4);
    EXPECT_EQ(busy.clears, plain.clears);
    EXPECT_EQ(busy.erasers, plain.erasers);
}

}  // namespace
