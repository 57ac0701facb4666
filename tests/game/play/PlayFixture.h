// Fixture of the play-screen tests: the application made (not launched) on the headless host,
// the design resolution and search order of the device class set as start-up sets them, and the
// play scene run directly; helpers to lay out boards and trays and to drag pieces with touches.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/GameCommon.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "engine/base/Geometry.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "play/GameOverScene.h"
#include "play/GameViewScene.h"
#include "tests/support/AppFixture.h"
#include "tests/support/PlaySetUp.h"

struct PlayOptions {
    int gameType = 0;
    int theme = 0;
    int bestScore = 0;
    float frameWidth = 1080;
    float frameHeight = 1920;
    double clockStart = 1767225600;  // 2026-01-01 00:00:00 UTC
    // Seconds per frame; the application runs at 40 frames per second.
    double frameInterval = 1.0 / 40;
    // The store's folder; empty: a fresh temporary one.
    std::string writablePath{};
};

class PlayTest : public bptest::GameAppTest {
protected:
    // Boots the host and the application, then shows a new play screen and lets its tray slide
    // in. The log, the sounds and the Java calls so far are taken; the log is kept as setUpLog().
    void startPlay(const PlayOptions& options = {});
    // The debug-log lines from boot to the end of startPlay.
    const std::vector<std::string>& setUpLog() const { return setUpLog_; }
    // The design resolution and search order of the frame's device class, as start-up sets them.
    static void setUpResources(bool tablet);

    GameViewScene* play() const { return play_; }
    engine::Scene* scene() const { return scene_; }
    ContentView* board() const { return PlaySetUp::board(*play_); }
    SquareSourceBar* tray() const { return PlaySetUp::tray(*play_); }
    Square* piece(int slot) const;

    // Throws the tray's pieces away and deals these types into slots 0, 1, 2, laid out as a deal
    // lays them out. The log so far is taken.
    void deal(const std::vector<int>& types);
    // Sets the board from ten strings, the top row (9) first: '.' empty, '#' filled.
    void setBoard(const std::vector<std::string>& rows);
    // Fills the whole board except the listed cells (row, col).
    void fillBoardExcept(const std::vector<std::pair<int, int>>& holes);
    int code(int row, int col) const {
        return board()->model().contentArray()[static_cast<std::size_t>(row * 10 + col)];
    }

    // The lower-left corner of board cell (row, col) on the play layer.
    engine::Vec2 cellCorner(int row, int col) const;
    // The centre of a tray piece where the touch test looks for it.
    engine::Vec2 pieceCentre(int slot) const;
    // Picks the piece up at its centre, drags it so that its lower-left corner is at `corner`
    // (play-layer coordinates) and lets go there.
    void dragTo(int slot, const engine::Vec2& corner);
    // The finger position that puts a held piece of that width's corner at `corner`.
    static engine::Vec2 fingerFor(const engine::Vec2& corner, float pieceWidth);

    // The effect files played since the last take, in order.
    std::vector<std::string> effects();
    // The commands sent to the Java side since the last take ("onJniCall 4116" -> 4116).
    std::vector<int> commands();
    std::string shownScore() const { return play_->scoreLabel() ? play_->scoreLabel()->getString() : "<none>"; }
    int storedScore() const { return GameCommon::getInstance()->score(play_->currentGameType()); }
    // Frames until `seconds` have passed, noting every change of the shown score with the time
    // since the start of this call.
    std::vector<std::pair<double, std::string>> watchScore(double seconds);
    // True when the log lines contain this exact line.
    static bool hasLine(const std::vector<std::string>& log, const std::string& line);
    static int countLines(const std::vector<std::string>& log, const std::string& line);
    GameOverScene* shownGameOver() const;

private:
    std::vector<std::string> setUpLog_;
    engine::Scene* scene_ = nullptr;
    GameViewScene* play_ = nullptr;
};
