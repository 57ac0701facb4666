// The player stand-in: menu taps, piece drags onto legal places, replay and home.
#include "tests/reliability/PlayDriver.h"

#include <algorithm>
#include <array>
#include <vector>

#include "common/GameCommon.h"
#include "core/BoardGeometry.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "play/GameOverScene.h"
#include "play/GameViewScene.h"

namespace bptest {
namespace {

// Frames a screen gets to come up: a second and a half at 40 frames per second, longer than any
// slide of the game.
constexpr int kScreenFrames = 60;
// The slowest count-up of the largest addition ends well within this.
constexpr int kCountUpFrames = 2000;
// The game-over layer slides up for 0.2 s; its buttons are tapped once it rests.
constexpr double kGameOverSettle = 0.25;
// The menu layer's tag inside its scene.
constexpr int kMenuLayerTag = 1000;

engine::Node* runningScene() {
    engine::Director* director = engine::Director::getInstanceIfExists();
    return director ? director->getRunningScene() : nullptr;
}

}  // namespace

PlayDriver::PlayDriver(engine::HeadlessHost& host, std::uint64_t seed) : host_(host), random_(seed) {}

bool PlayDriver::fail(const std::string& what) {
    error_ = what;
    return false;
}

GameViewScene* PlayDriver::playLayer() const {
    engine::Node* scene = runningScene();
    return scene ? dynamic_cast<GameViewScene*>(scene->getChildByTag(GameViewScene::kLayerTag)) : nullptr;
}

engine::Node* PlayDriver::menuLayer() const {
    engine::Node* scene = runningScene();
    return scene ? scene->getChildByTag(kMenuLayerTag) : nullptr;
}

engine::Node* PlayDriver::visibleNode(const std::string& name) const {
    // A name can occur on several layers (the play screen's and the game-over layer's
    // "scoreText"); of the visible ones, the one drawn last is the one a finger reaches.
    engine::Node* found = nullptr;
    std::function<void(engine::Node*)> visit = [&](engine::Node* node) {
        if (!node->isVisible()) return;
        if (node->getName() == name) found = node;
        for (engine::Node* child : node->getChildrenInDrawOrder()) visit(child);
    };
    if (engine::Node* scene = runningScene()) visit(scene);
    return found;
}

bool PlayDriver::press(const std::string& name) { return press(visibleNode(name)); }

bool PlayDriver::press(engine::Node* node) {
    if (!node) return false;
    const engine::Size size = node->getContentSize();
    host_.tap(node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2)));
    return true;
}

bool PlayDriver::stepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i) host_.step();
    return done();
}

bool PlayDriver::startFromMenu(int gameType) {
    if (!stepUntil([this] { return menuLayer() != nullptr; }, kScreenFrames)) return fail("the main menu did not show");
    static const std::array<const char*, 3> kTypeButtons{"normalBtn", "difficultBtn", "funnyBtn"};
    if (gameType < 0 || gameType > 2) return fail("no button for game type " + std::to_string(gameType));
    if (!press(kTypeButtons[static_cast<std::size_t>(gameType)])) {
        return fail(std::string("the main menu shows no ") + kTypeButtons[static_cast<std::size_t>(gameType)]);
    }
    if (!press("playBtn")) return fail("the main menu shows no playBtn");
    if (!stepUntil([this] { return playLayer() != nullptr; }, kScreenFrames)) {
        return fail("the play screen did not show after playBtn");
    }
    if (playLayer()->currentGameType() != gameType) {
        return fail("the play screen plays type " + std::to_string(playLayer()->currentGameType()) + ", not " +
                    std::to_string(gameType));
    }
    return true;
}

bool PlayDriver::dragTouches(int slot, int row, int col, engine::Vec2& down, engine::Vec2& up) const {
    GameViewScene* play = playLayer();
    return play && play->touchesToPlace(slot, row, col, down, up);
}

bool PlayDriver::playToEnd(GameResult& result, int maxDrops) {
    GameCommon* common = GameCommon::getInstance();
    result = {};
    for (;;) {
        GameViewScene* play = playLayer();
        if (!play || !play->board() || !play->tray()) return fail("the play screen went away mid-game");
        // In Difficult the barriers move only once the count-up has caught up, and the game-over
        // test runs again then; a player waits for the number too.
        stepUntil([play] { return !play->isScheduled(GameViewScene::kRefreshScoreKey); }, kCountUpFrames);
        if (play->isGameOverShown()) break;
        if (result.drops >= maxDrops) return fail("the game did not end within " + std::to_string(maxDrops) + " drops");

        struct Choice {
            int slot, row, col;
        };
        std::vector<Choice> legal;
        const auto& squares = play->tray()->squares;
        for (std::size_t slot = 0; slot < squares.size(); ++slot) {
            const Square* piece = squares[slot].get();
            for (int row = 0; row < BoardGeometry::kSize; ++row) {
                for (int col = 0; col < BoardGeometry::kSize; ++col) {
                    // Both the board's fit test and the play screen's own must accept the place.
                    if (play->board()->model().fits(piece->type, row, col) &&
                        play->couldPlaceInContentViewInPosition(piece, row, col)) {
                        legal.push_back({static_cast<int>(slot), row, col});
                    }
                }
            }
        }
        if (legal.empty()) {
            // The game-over test may still be waiting for the count-up or a slide to finish.
            stepUntil([play] { return play->isGameOverShown(); }, kScreenFrames);
            if (play->isGameOverShown()) break;
            return fail("no legal move while the game goes on, after " + std::to_string(result.drops) + " drops");
        }
        const Choice move = legal[std::uniform_int_distribution<std::size_t>(0, legal.size() - 1)(random_)];
        const int type = squares[static_cast<std::size_t>(move.slot)]->type;

        engine::Vec2 down, up;
        if (!dragTouches(move.slot, move.row, move.col, down, up)) return fail("the tray piece to drag is missing");
        const int before = common->score(play->currentGameType());
        host_.touchDown(down);
        host_.touchMove(up);
        host_.touchUp(up);
        if (common->score(play->currentGameType()) <= before) {
            return fail("piece type " + std::to_string(type) + " from slot " + std::to_string(move.slot) +
                        " did not land at (" + std::to_string(move.row) + ", " + std::to_string(move.col) + ")");
        }
        ++result.drops;
    }
    GameViewScene* play = playLayer();
    result.score = common->score(play->currentGameType());
    result.bestScore = common->bestScore(play->currentGameType());
    return true;
}

bool PlayDriver::replay() {
    host_.advance(kGameOverSettle);
    if (!press("replayBtn")) return fail("the game-over layer shows no replayBtn");
    GameViewScene* play = playLayer();
    if (!play || play->isGameOverShown()) return fail("replay did not start a new game");
    // The layer slides away and swallows every touch until it is gone.
    const auto gameOverGone = [play] {
        const auto& children = play->getChildren();
        return std::none_of(children.begin(), children.end(),
                            [](engine::Node* child) { return dynamic_cast<GameOverScene*>(child) != nullptr; });
    };
    if (!stepUntil(gameOverGone, kScreenFrames)) {
        return fail("the game-over layer stayed after replay");
    }
    return true;
}

bool PlayDriver::goHome() {
    host_.advance(kGameOverSettle);
    if (!press("homeBtn")) return fail("the game-over layer shows no homeBtn");
    if (!stepUntil([this] { return menuLayer() != nullptr; }, kScreenFrames)) {
        return fail("the main menu did not show after homeBtn");
    }
    return true;
}

}  // namespace bptest
