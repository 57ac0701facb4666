// The player features of one play screen that go beyond looking: resuming a game left unfinished
// (saved after every drop, on going to the background and when the screen goes), counting a
// finished game in the statistics, the "New best!" badge and the first plays' help. Off (doing
// nothing at all) unless the player features are on: the desktop window turns them on unless
// --classic, the runner with `aids on`.
#pragma once

#include <optional>

#include "play/SavedGame.h"

class GameViewScene;

namespace engine {
class Text;
}

class PlayFeatures {
public:
    // Whether the player features beyond the aids are on. Off unless a host turns them on, with
    // the aids: the desktop window does unless --classic, the runner on `aids on`.
    static bool on();
    static void setOn(bool on);

    // The features of one play screen, which must outlive them (it owns them).
    explicit PlayFeatures(GameViewScene& play);

    // A new game of that type is being set up: the saved game to resume in its place, if the
    // features are on and one is kept.
    std::optional<SavedGame> gameToResume(int type);
    // A game has been set up (new or resumed): the badge follows the best as it stands now.
    void gameSetUp();
    // The play screen shows this score: the "New best!" badge shows while it is above the best
    // the game started with.
    void scoreShown(int shown);
    // A drop has been made and the game-over test run: the game is kept as it now stands.
    void dropped();
    // The app goes to the background, or the play screen goes: the game is kept unless it ended
    // or was given up.
    void keep();
    // The game is over with this score: it is no longer kept.
    void gameEnded(int type, int score);
    // The game is given up (a confirmed restart, Yes on the leave-game question): it is no
    // longer kept.
    void abandoned();

    static constexpr const char* kBadgeName = "newBestBadge";

private:
    GameViewScene& play_;
    engine::Text* badge_ = nullptr;  // a child of the play layer, made with the first game
    int bestAtStart_ = 0;
    // Set once the game on the screen has ended or been given up, until a new game starts.
    bool settled_ = false;
};
