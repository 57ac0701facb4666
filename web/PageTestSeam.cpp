// What the page's browser test may ask of the running game, in page coordinates (CSS pixels):
// where a named button is, which drag drops the tray piece the runner's greedy bot would drop,
// and the state of the play screen. It only reads: the test moves the real mouse itself, so
// every touch goes through the page's input path as a player's would. Answers are JSON texts
// valid until the next call.
#include <emscripten.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/DesktopPlay.h"
#include "common/GameCommon.h"
#include "core/ContentView.h"
#include "core/MoveChooser.h"
#include "core/SquareSourceBar.h"
#include "engine/host/WebHost.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "play/GameViewScene.h"
#include "tools/runner/SceneInspector.h"

namespace {

std::string gAnswer;

const char* answer(std::string text) {
    gAnswer = std::move(text);
    return gAnswer.c_str();
}

std::string pointJson(const engine::Vec2& design) {
    const engine::Vec2 page = engine::WebHost::designToPage(design);
    return "[" + std::to_string(page.x) + "," + std::to_string(page.y) + "]";
}

engine::Node* runningScene() { return engine::Director::getInstance()->getRunningScene(); }

}  // namespace

// The centre of the visible button (or check box) of that node name or layout callback name
// drawn on top; null when none is shown.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bp_test_button(const char* name) {
    engine::Node* node = runner::SceneInspector::topVisibleNamed(runningScene(), name);
    if (!node) node = runner::SceneInspector::topVisibleWithCallback(runningScene(), name);
    if (!node) return answer("null");
    return answer(pointJson(runner::SceneInspector::centreInWorld(node)));
}

// The open modal layers, the stored game type and, during a game, its type, stored score and
// stored best score, the lines the last drop cleared, whether the score is still counting up and
// whether the game is over.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bp_test_state() {
    std::string layers;
    for (const std::string& layer : runner::SceneInspector::modalLayers(runningScene()))
        layers += (layers.empty() ? "\"" : ",\"") + layer + "\"";
    std::string out =
        "{\"layers\":[" + layers + "],\"storedGameType\":" + std::to_string(GameCommon::getInstance()->gameType());
    auto* game = runningScene() ? dynamic_cast<GameViewScene*>(runningScene()->getChildByTag(GameViewScene::kLayerTag))
                                : nullptr;
    if (game && game->board()) {
        out += ",\"gameType\":" + std::to_string(game->currentGameType()) +
               ",\"score\":" + std::to_string(GameCommon::getInstance()->score(game->currentGameType())) +
               ",\"best\":" + std::to_string(GameCommon::getInstance()->bestScore(game->currentGameType())) +
               ",\"lastLines\":" + std::to_string(game->board()->model().lastClearing().lines()) +
               ",\"countingUp\":" + (game->isScheduled(GameViewScene::kRefreshScoreKey) ? "true" : "false") +
               ",\"gameOver\":" + (game->isGameOverShown() ? "true" : "false");
    }
    return answer(out + "}");
}

// The drag of the bot's next move by its strategy ("greedy" clears lines soon, "random" ends
// games soon): the tray slot, where to press and where to let go; null when no game takes a
// drop now or nothing fits.
extern "C" EMSCRIPTEN_KEEPALIVE const char* bp_test_next_drag(const char* strategy) {
    GameViewScene* game = DesktopPlay::playableGame();
    if (!game || !game->board() || !game->tray()) return answer("null");
    std::vector<int> types;
    for (const auto& piece : game->tray()->squares) types.push_back(piece->type);
    static MoveChooser greedy(MoveChooser::Strategy::Greedy, 1);
    static MoveChooser random(MoveChooser::Strategy::Random, 1);
    MoveChooser& chooser = std::string(strategy) == "random" ? random : greedy;
    const auto move = chooser.choose(game->board()->model(), types);
    engine::Vec2 down, up;
    if (!move || !game->touchesToPlace(move->slot, move->row, move->col, down, up)) return answer("null");
    return answer("{\"slot\":" + std::to_string(move->slot) + ",\"down\":" + pointJson(down) +
                  ",\"up\":" + pointJson(up) + "}");
}

// The mean time of a frame of the running screen drawn whole and shown, in milliseconds, over
// `count` frames (for the page's benchmark).
extern "C" EMSCRIPTEN_KEEPALIVE const char* bp_test_time_frames(const char* count) {
    return answer(std::to_string(engine::WebHost::timeWholeFrames(std::atoi(count))));
}
