// What the desktop window asks of the game: the board and tray of the play screen for keyboard
// play (the touches a finger would make, and where the cells are drawn; a slot is the place in
// the tray a piece is shown in, so 3 takes the right piece whatever was placed before it), the
// buttons of the top layer for keyboard focus, and, when the window is closed during a game, the
// game's own leave-game question, whose Yes then ends the app.
#pragma once

#include "engine/host/KeyboardCursor.h"

class GameViewScene;

class DesktopPlay : public engine::KeyboardPlayBoard {
public:
    bool touchesToPlace(int slot, int row, int col, engine::Vec2& down, engine::Vec2& up) override;
    bool cellRect(int row, int col, engine::Rect& rect) override;
    bool touchToPutBack(int slot, engine::Vec2& up) override;
    // With the player features on, the buttons of the topmost layer that lists them (the menu,
    // settings, pause, a question, the end of a game, help, statistics), visible and enabled
    // ones only, in world coordinates.
    engine::FocusList focusButtons() override;
    // The Java side's text for the player's language; the engine's English when it has none.
    std::string keysHint() override;
    // With the player aids on, H asks for a hint; with them off (the classic screen) it stays
    // with the window, as a phone has no such key.
    bool takesHintKey() override;

    // Closing the window: with the player features on, answers false (the game is kept as the
    // app ends); else during a game, opens the leave-game question (or keeps the one shown)
    // with Yes ending the app, and answers true; elsewhere answers false (close at once).
    static bool askBeforeClosing();

    // The play layer while a game is on and open to play: no pause layer, question, help or end
    // of game.
    static GameViewScene* playableGame();

    static constexpr int kKeysHintTextId = 60;
};
