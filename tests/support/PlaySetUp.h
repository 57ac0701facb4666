// Laying out a game on a play screen for a test or a benchmark: the board and tray to write, a
// piece to hold, a shown score, the end of a game, the barriers' due move. A game reaches all of
// these by touches and time; a test that is about something else starts from them at once.
#pragma once

#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "play/GameViewScene.h"

struct PlaySetUp {
    // The board and the tray to set up (the model written directly, pieces dealt by hand).
    static ContentView* board(GameViewScene& play) { return play.contentView; }
    static SquareSourceBar* tray(GameViewScene& play) { return play.squareSourceBar; }
    // Holds `piece` as the drag of the tray piece in `slot` would, without the lift.
    static void hold(GameViewScene& play, int slot, Square* piece) {
        play.selectedIndex = slot;
        play.selectedSquare = piece;
    }
    static void setShownScore(GameViewScene& play, int score) { play.displayScore = score; }
    static void setGameOverShown(GameViewScene& play, bool shown) { play.gameOverShown = shown; }
    static void setBarriersDue(GameViewScene& play, bool due) { play.needChangeBadCell = due; }
};
