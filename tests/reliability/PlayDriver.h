// Plays the real game on a headless host the way a player would: taps the menu's buttons, drags
// tray pieces onto legal places chosen from the board's own model, and replays or goes home from
// the game-over layer. Shared by the fault tests and the long-play run.
#pragma once

#include <cstdint>
#include <functional>
#include <random>
#include <string>

#include "engine/base/Geometry.h"

namespace engine {
class HeadlessHost;
class Node;
}  // namespace engine

class GameViewScene;

namespace bptest {

class PlayDriver {
public:
    struct GameResult {
        int drops = 0;
        int score = 0;      // the stored current score once the game is over
        int bestScore = 0;  // the stored best score of the type once the game is over
    };

    // `seed` picks among the legal placements; the game's own randomness is the host's.
    PlayDriver(engine::HeadlessHost& host, std::uint64_t seed);

    // The play layer when the running scene shows a game, else null.
    GameViewScene* playLayer() const;
    // The main menu's layer when the running scene shows it, else null.
    engine::Node* menuLayer() const;
    // The node of that name under the running scene that is visible with all its parents.
    engine::Node* visibleNode(const std::string& name) const;

    // Taps the centre of the visible node of that name; false (nothing tapped) when there is none.
    bool press(const std::string& name);
    // Taps the centre of that node; false for null.
    bool press(engine::Node* node);

    // From the main menu: the game type's button, then the play button, until the game shows.
    bool startFromMenu(int gameType);
    // Drops pieces until the game-over layer shows. False (with the reason in lastError()) when
    // a drop did not land, no legal move exists while the game goes on, or the play screen goes.
    bool playToEnd(GameResult& result, int maxDrops = 2000);
    // Game-over layer's replay button, until a new game is on screen.
    bool replay();
    // Game-over layer's home button, until the main menu shows.
    bool goHome();

    // Steps frames until `done` answers true or `maxFrames` have run; answers done().
    bool stepUntil(const std::function<bool()>& done, int maxFrames);

    const std::string& lastError() const { return error_; }

private:
    bool fail(const std::string& what);
    // The touch points that drag the piece in `slot` so that its anchor maps to (row, col).
    bool dragTouches(int slot, int row, int col, engine::Vec2& down, engine::Vec2& up) const;

    engine::HeadlessHost& host_;
    std::mt19937_64 random_;
    std::string error_;
};

}  // namespace bptest
