// The games in progress kept in the data folder ("game-in-progress", one game per game type):
// reading, saving and forgetting one, and turning the play screen's game into a saved game and
// a saved game back into the board the play screen shows. Durable as the store is.
#pragma once

#include <optional>

#include "core/BoardModel.h"
#include "play/SavedGame.h"

class GameViewScene;

class GameInProgress {
public:
    static constexpr const char* kFileName = "game-in-progress";

    // The saved game of that type, if the file keeps one; a damaged file is set aside (one log
    // line) and answers none.
    static std::optional<SavedGame> load(int type);
    // Keeps the game in place of the one of its type; false when the file could not be written.
    static bool save(const SavedGame& game);
    // Drops the game of that type; the file goes with its last game.
    static void forget(int type);

    // The play screen's game as it stands; false when there is no game to keep (no board or
    // tray, or the game is over).
    static bool capture(const GameViewScene& play, SavedGame& out);
    // The board's contents of a saved game.
    static BoardModel boardOf(const SavedGame& game);
};
