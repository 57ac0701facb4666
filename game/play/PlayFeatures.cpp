// The play screen's player features: when a game is kept, forgotten and counted.
#include "play/PlayFeatures.h"

#include "common/FeatureText.h"
#include "common/GameCommon.h"
#include "engine/ui/Text.h"
#include "play/GameInProgress.h"
#include "play/GameStatistics.h"
#include "play/GameViewScene.h"
#include "play/HelpLayer.h"

namespace {
// Ties the saved game, the statistics, the badge and the help to the events of one play screen. A
// game starts with gameToResume, which clears settled_, and then gameSetUp. From there dropped and
// keep save it until gameEnded or abandoned sets settled_. With the switch off, nothing is loaded,
// saved or recorded.
bool gOn = false;
}

bool PlayFeatures::on() { return gOn; }
void PlayFeatures::setOn(bool on) { gOn = on; }

PlayFeatures::PlayFeatures(GameViewScene& play) : play_(play) {}

std::optional<SavedGame> PlayFeatures::gameToResume(int type) {
    settled_ = false;
    if (!on()) return std::nullopt;
    return GameInProgress::load(type);
}

void PlayFeatures::gameSetUp() {
    if (!on()) return;
    bestAtStart_ = GameCommon::getInstance()->bestScore(play_.currentGameType());
    if (!badge_ && play_.bestScoreLabel()) {
        badge_ = FeatureText::create(FeatureText::wording("New best!", 35), 44, engine::Color4B(255, 214, 64, 255));
        if (badge_) {
            badge_->setName(kBadgeName);
            // Under the best score, on the play layer itself: the layout's own nodes stay as they are.
            const engine::Node* best = play_.bestScoreLabel();
            // The label's position is in its parent's space, so it goes through world space to
            // reach the play layer's.
            const engine::Vec2 at = play_.convertToNodeSpace(
                best->getParent() ? best->getParent()->convertToWorldSpace(best->getPosition()) : best->getPosition());
            badge_->setPosition(at.x, at.y - 70);
            play_.addChild(badge_, 1);
        }
    }
    scoreShown(play_.shownScore());
    // The first plays' help, over everything but nothing the game needs.
    if (!play_.getChildByName(HelpLayer::kName)) {
        if (HelpLayer* help = HelpLayer::create(HelpLayer::cardsToShow(play_.currentGameType())))
            play_.addChild(help, GameViewScene::kModalZOrder, HelpLayer::kName);
    }
}

void PlayFeatures::scoreShown(int shown) {
    // Equalling the best is not enough: with a best of 500 the badge appears at 501.
    if (badge_) badge_->setVisible(on() && shown > bestAtStart_);
}

void PlayFeatures::dropped() {
    if (!play_.isGameOverShown()) keep();
}

void PlayFeatures::keep() {
    if (!on() || settled_) return;
    SavedGame game;
    if (GameInProgress::capture(play_, game)) GameInProgress::save(game);
}

void PlayFeatures::gameEnded(int type, int score) {
    // Set before the save is forgotten, so that a later keep, as when the screen goes, cannot
    // bring the finished game back.
    settled_ = true;
    if (!on()) return;
    GameInProgress::forget(type);
    GameStatistics::record(type, score);
}

void PlayFeatures::abandoned() {
    settled_ = true;
    if (on()) GameInProgress::forget(play_.currentGameType());
}
