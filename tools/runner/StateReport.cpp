// Building the `state` object from the session, the running tree and the play screen's model.
#include "tools/runner/StateReport.h"

#include <cmath>
#include <variant>

#include "core/Cell.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "engine/io/UserDefault.h"
#include "engine/ui/Text.h"
#include "play/GameViewScene.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/SceneInspector.h"

namespace runner {

nlohmann::ordered_json StateReport::take(GameSession& session) {
    nlohmann::ordered_json state;
    // Whole frames of 1/40 s add up with float noise; microseconds are plenty.
    state["time"] = std::round(session.virtualTime() * 1e6) / 1e6;
    engine::Node* scene = session.launched() ? session.runningScene() : nullptr;
    state["scene"] = SceneInspector::sceneName(scene);
    state["layers"] = SceneInspector::modalLayers(scene);
    state["ended"] = session.ended();

    // The store's keys are unique and already in order: appended as they come, not looked up
    // one by one in the ordered object (which would take time in the square of their number).
    nlohmann::ordered_json store = nlohmann::ordered_json::object();
    auto& entries = static_cast<nlohmann::ordered_json::object_t::Container&>(store.get_ref<nlohmann::ordered_json::object_t&>());
    const auto& values = engine::UserDefault::getInstance().values();
    entries.reserve(values.size());
    for (const auto& [key, value] : values) {
        if (const int* i = std::get_if<int>(&value)) entries.emplace_back(key, *i);
        if (const bool* b = std::get_if<bool>(&value)) entries.emplace_back(key, *b);
    }
    state["store"] = std::move(store);
    state["log"] = session.host().takeLog();
    state["audio"] = session.host().takeAudio();
    state["java"] = session.takeJavaCalls();

    if (GameViewScene* play = session.playLayer()) {
        if (ContentView* board = play->contentView) {
            nlohmann::ordered_json codes = nlohmann::ordered_json::array();
            nlohmann::ordered_json erasers = nlohmann::ordered_json::array();
            nlohmann::ordered_json barriers = nlohmann::ordered_json::array();
            for (int position = 0; position < 100; ++position) {
                const int code = board->contentArray[static_cast<std::size_t>(position)];
                codes.push_back(code);
                if (code == -1) barriers.push_back(position);
                const Cell* cell = board->getCellAtRowAndCol(position / 10, position % 10);
                if (cell && cell->hasEffect) erasers.push_back({position, cell->effectKind});
            }
            state["board"] = {{"codes", codes}, {"erasers", erasers}, {"barriers", barriers}};
        }
        nlohmann::ordered_json tray = nlohmann::ordered_json::array();
        if (play->squareSourceBar) {
            for (const auto& piece : play->squareSourceBar->squares) tray.push_back(piece->type);
        }
        state["tray"] = tray;
        state["held"] = play->selectedIndex;
        state["scoreText"] = play->scoreText ? play->scoreText->getString() : "";
        state["bestScoreText"] = play->bestScoreText ? play->bestScoreText->getString() : "";
    }
    state["nodes"] = SceneInspector(scene).describeNamedNodes();
    return state;
}

}  // namespace runner
