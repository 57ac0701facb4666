// The play screen seen from the desktop window.
#include "app/DesktopPlay.h"

#include "common/FocusButtons.h"
#include "common/PlatformUtils.h"
#include "core/BoardGeometry.h"
#include "core/ContentView.h"
#include "core/SquareSourceBar.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Widget.h"
#include "menus/AlertView.h"
#include "play/GameViewScene.h"
#include "play/HelpLayer.h"
#include "play/PlayFeatures.h"
#include "play/PlayerAids.h"

namespace {

// The play layer of the running scene during a game that has not ended, or null.
GameViewScene* gameOnScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return nullptr;
    auto* game = dynamic_cast<GameViewScene*>(scene->getChildByTag(GameViewScene::kLayerTag));
    // A finished game counts as no game, so callers need only the null check.
    if (!game || game->isGameOverShown()) return nullptr;
    return game;
}

// The place in the tray's list of the piece shown in `slot` (0 left, 2 right); -1 when that slot
// is empty.
int listIndexOfSlot(const GameViewScene* game, int slot) {
    // Accepts a null game, so callers can pass on a lookup result unchecked; the -1 then keeps
    // them from using the pointer.
    const SquareSourceBar* tray = game ? game->tray() : nullptr;
    if (!tray) return -1;
    // List index and slot can differ: with two pieces left, in slots 0 and 2, slot 2 is index 1
    // and slot 1 gives -1.
    for (std::size_t i = 0; i < tray->squares.size(); ++i) {
        if (tray->slotOf(*tray->squares[i]) == slot) return static_cast<int>(i);
    }
    return -1;
}

// One hidden ancestor hides the node, so the whole chain up to the root is checked.
bool shownOnScreen(const engine::Node* node) {
    for (; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
    }
    return true;
}

// The last node that lists focus buttons in drawing order (a child after its parent, a later
// child after an earlier one): the one on top.
void findTopFocusLayer(engine::Node* node, engine::Node*& top) {
    // Returning before the children leaves out everything under a hidden node.
    if (!node->isVisible()) return;
    // Each later match overwrites the earlier one, so the last one visited remains.
    if (dynamic_cast<FocusButtons*>(node)) top = node;
    for (engine::Node* child : node->getChildren()) findTopFocusLayer(child, top);
}

// The bounding box is in the parent's space, hence the conversion through the parent, which must
// exist. Only two opposite corners are mapped, which suits parents that are moved or scaled up or
// down but not rotated.
engine::Rect worldBox(const engine::Node* node) {
    const engine::Rect box = node->getBoundingBox();
    const engine::Node* parent = node->getParent();
    const engine::Vec2 lower = parent->convertToWorldSpace(box.origin);
    const engine::Vec2 upper = parent->convertToWorldSpace(engine::Vec2(box.getMaxX(), box.getMaxY()));
    return engine::Rect(lower.x, lower.y, upper.x - lower.x, upper.y - lower.y);
}

}  // namespace

engine::FocusList DesktopPlay::focusButtons() {
    engine::FocusList list;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || !PlayFeatures::on()) return list;
    engine::Node* top = nullptr;
    findTopFocusLayer(scene, top);
    // With no focus layer found, top is null and so is the cast, which leaves the list empty.
    const auto* layer = dynamic_cast<const FocusButtons*>(top);
    if (!layer) return list;
    list.owner = top;
    const std::vector<engine::Node*> buttons = layer->focusButtons();
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        engine::Node* button = buttons[i];
        if (!button || !button->getParent() || !shownOnScreen(button)) continue;
        // Buttons that are not widgets have no enabled state to ask for and stay in the list.
        if (const auto* widget = dynamic_cast<const engine::Widget*>(button); widget && !widget->isEnabled()) continue;
        // Translates the layer's preferred index into the filtered list, before the push, while
        // the size is still this button's index. With preferred 2 and button 1 skipped, button 0
        // sets 0 and button 2 sets 1. If button 2 is skipped too, the choice stays on button 0.
        if (static_cast<int>(i) <= layer->preferredFocus()) list.preferred = static_cast<int>(list.buttons.size());
        list.buttons.push_back(worldBox(button));
    }
    return list;
}

GameViewScene* DesktopPlay::playableGame() {
    GameViewScene* game = gameOnScreen();
    // The pause layer, the home question and the help layer each cover the board, so no move is
    // offered while one is there.
    if (!game || game->getChildByName(GameViewScene::kPauseLayerName) ||
        game->getChildByName(GameViewScene::kAlertHomeName) || game->getChildByName(HelpLayer::kName)) {
        return nullptr;
    }
    return game;
}

bool DesktopPlay::touchesToPlace(int slot, int row, int col, engine::Vec2& down, engine::Vec2& up) {
    GameViewScene* game = playableGame();
    const int index = listIndexOfSlot(game, slot);
    // A null game gives index -1, so the short-circuit also guards the pointer.
    return index >= 0 && game->touchesToPlace(index, row, col, down, up);
}

bool DesktopPlay::cellRect(int row, int col, engine::Rect& rect) {
    GameViewScene* game = playableGame();
    if (!game || !game->board()) return false;
    // Columns run along x and rows along y. Cells step by the pitch but the rectangle spans only
    // the cell size, so row 2, column 3 starts three pitches across and two up.
    const float x = static_cast<float>(col) * BoardGeometry::kCellPitch,
                y = static_cast<float>(row) * BoardGeometry::kCellPitch;
    const engine::Vec2 lower = game->board()->convertToWorldSpace(engine::Vec2(x, y));
    const engine::Vec2 upper =
        game->board()->convertToWorldSpace(engine::Vec2(x + BoardGeometry::kCellSize, y + BoardGeometry::kCellSize));
    rect = engine::Rect(lower.x, lower.y, upper.x - lower.x, upper.y - lower.y);
    return true;
}

bool DesktopPlay::touchToPutBack(int slot, engine::Vec2& up) {
    // Unlike placing, this still works with the pause, question or help layer over the game.
    GameViewScene* game = gameOnScreen();
    const int index = listIndexOfSlot(game, slot);
    return index >= 0 && game->touchToPutBack(index, up);
}

std::string DesktopPlay::keysHint() {
    const std::string text = PlatformUtils::localizeString(kKeysHint, kKeysHintTextId);
    // An empty result or the text "init" counts as no translation, and the built-in hint is used.
    return text.empty() || text == "init" ? std::string(kKeysHint) : text;
}

bool DesktopPlay::takesHintKey() { return PlayerAids::onByDefault(); }

// True means the question is showing and its yes button will end the run; false means nothing was
// asked.
bool DesktopPlay::askBeforeClosing() {
    GameViewScene* game = gameOnScreen();
    // With the player features on, the game is kept as the window goes and nothing is lost.
    if (!game || PlayFeatures::on()) return false;
    // A question already open is reused, so repeated close requests do not stack a second one.
    if (!game->getChildByName(GameViewScene::kAlertHomeName)) game->menuBackHomeCallback(nullptr);
    auto* question = dynamic_cast<AlertView*>(game->getChildByName(GameViewScene::kAlertHomeName));
    if (!question) return false;
    // Replaces the yes action even on a question opened earlier, so yes now ends the director.
    question->yesCallback = [] { engine::Director::getInstance()->end(); };
    return true;
}
