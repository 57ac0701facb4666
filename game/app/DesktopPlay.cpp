// The play screen seen from the desktop window.
#include "app/DesktopPlay.h"

#include "common/PlatformUtils.h"
#include "core/BoardGeometry.h"
#include "core/ContentView.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "menus/AlertView.h"
#include "play/GameViewScene.h"
#include "play/HelpLayer.h"
#include "play/PlayFeatures.h"

namespace {

// The play layer of the running scene during a game that has not ended, or null.
GameViewScene* gameOnScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    auto* game = dynamic_cast<GameViewScene*>(scene->getChildByTag(GameViewScene::kLayerTag));
    if (!game || game->isGameOverShown()) return nullptr;
    return game;
}

}  // namespace

GameViewScene* DesktopPlay::playableGame() {
    GameViewScene* game = gameOnScreen();
    if (!game || game->getChildByName(GameViewScene::kPauseLayerName) ||
        game->getChildByName(GameViewScene::kAlertHomeName) || game->getChildByName(HelpLayer::kName)) {
        return nullptr;
    }
    return game;
}

bool DesktopPlay::touchesToPlace(int slot, int row, int col, engine::Vec2& down, engine::Vec2& up) {
    GameViewScene* game = playableGame();
    return game && game->touchesToPlace(slot, row, col, down, up);
}

bool DesktopPlay::cellRect(int row, int col, engine::Rect& rect) {
    GameViewScene* game = playableGame();
    if (!game || !game->board()) return false;
    const float x = static_cast<float>(col) * BoardGeometry::kCellPitch,
                y = static_cast<float>(row) * BoardGeometry::kCellPitch;
    const engine::Vec2 lower = game->board()->convertToWorldSpace(engine::Vec2(x, y));
    const engine::Vec2 upper =
        game->board()->convertToWorldSpace(engine::Vec2(x + BoardGeometry::kCellSize, y + BoardGeometry::kCellSize));
    rect = engine::Rect(lower.x, lower.y, upper.x - lower.x, upper.y - lower.y);
    return true;
}

bool DesktopPlay::touchToPutBack(int slot, engine::Vec2& up) {
    GameViewScene* game = gameOnScreen();
    return game && game->touchToPutBack(slot, up);
}

std::string DesktopPlay::keysHint() {
    const std::string text = PlatformUtils::localizeString(kKeysHint, kKeysHintTextId);
    return text.empty() || text == "init" ? std::string(kKeysHint) : text;
}

bool DesktopPlay::askBeforeClosing() {
    GameViewScene* game = gameOnScreen();
    // With the player features on, the game is kept as the window goes and nothing is lost.
    if (!game || PlayFeatures::on()) return false;
    if (!game->getChildByName(GameViewScene::kAlertHomeName)) game->menuBackHomeCallback(nullptr);
    auto* question = dynamic_cast<AlertView*>(game->getChildByName(GameViewScene::kAlertHomeName));
    if (!question) return false;
    question->yesCallback = [] { engine::Director::getInstance()->end(); };
    return true;
}
