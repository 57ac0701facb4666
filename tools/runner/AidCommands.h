// The runner's commands for the player aids: switching them on and off, holding a tray piece
// over a board cell and letting it go, asking for a hint, and the `preview` and `hint` fields of
// a state.
#pragma once

#include <nlohmann/json.hpp>

namespace runner {

class GameSession;

class AidCommands {
public:
    // `aids on|off`: the play screen on show and every one made later show the aids or not, and
    // the other player features (resume, statistics, help) are on or off from now on.
    static void setAids(GameSession& session, bool on);
    // `hold SLOT ROW COL`: the touches of `place` without the release, so the piece stays held
    // with its corner over that cell. False (nothing touched) when the play screen or the piece
    // is missing.
    static bool hold(GameSession& session, int slot, int row, int col);
    // `release`: the end of the touch that is down, where it is. False when no touch is down.
    static bool release(GameSession& session);
    // While a piece is held with the aids on: {"target": [row, col] or null, "fits", "cells",
    // "lines": {"rows", "cols"}, "taken", "nofit"}; null otherwise.
    static nlohmann::ordered_json previewField(GameSession& session);
    // `hint`: the play screen shows the greedy chooser's move as it does on H. False when none is
    // shown (no play screen, the aids off, a piece held, the game over, nothing fits).
    static bool hint(GameSession& session);
    // With the aids on and a play screen: the hint on show, {"slot", "row", "col"}, or null (and
    // `present` true); `present` false without the aids or a play screen.
    static nlohmann::ordered_json hintField(GameSession& session, bool& present);
};

}  // namespace runner
