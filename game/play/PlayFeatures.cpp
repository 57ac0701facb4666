// The play screen's player features: when a game is kept, forgotten and counted.
#include "play/PlayFeatures.h"

#include "play/GameInProgress.h"
#include "play/GameViewScene.h"
#include "play/PlayerAids.h"

bool PlayFeatures::on() { return PlayerAids::onByDefault(); }

PlayFeatures::PlayFeatures(GameViewScene& play) : play_(play) {}

std::optional<SavedGame> PlayFeatures::gameToResume(int type) {
    settled_ = false;
    if (!on()) return std::nullopt;
    return GameInProgress::load(type);
}

void PlayFeatures::dropped() {
    if (!play_.isGameOverShown()) keep();
}

void PlayFeatures::keep() {
    if (!on() || settled_) return;
    SavedGame game;
    if (GameInProgress::capture(play_, game)) GameInProgress::save(game);
}

void PlayFeatures::gameEnded(int type, int /*score*/) {
    settled_ = true;
    if (on()) GameInProgress::forget(type);
}

void PlayFeatures::abandoned() {
    settled_ = true;
    if (on()) GameInProgress::forget(play_.currentGameType());
}
