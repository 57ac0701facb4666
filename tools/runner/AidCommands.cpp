// The aid commands on the session's play screen, and the preview it reports.
#include "tools/runner/AidCommands.h"

#include "engine/runtime/Director.h"
#include "engine/runtime/EventDispatcher.h"
#include "play/GameViewScene.h"
#include "play/LandingPreview.h"
#include "play/PlayFeatures.h"
#include "play/PlayerAids.h"
#include "tools/runner/GameSession.h"

namespace runner {
namespace {

// The host's one touch (the mouse, or the script's finger).
constexpr int kTouchId = 0;

// Lists the indices of the set bits in ascending order: bits 3 and 47 give [3, 47]. No bits give
// an empty array, not null.
nlohmann::ordered_json positions(const std::bitset<100>& cells) {
    nlohmann::ordered_json out = nlohmann::ordered_json::array();
    for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells.test(i)) out.push_back(i);
    }
    return out;
}

}  // namespace

void AidCommands::setAids(GameSession& session, bool on) {
    // The two defaults change even when no play screen exists; the screen on show, if there is
    // one, is switched separately.
    PlayerAids::setOnByDefault(on);
    PlayFeatures::setOn(on);
    if (GameViewScene* play = session.launched() ? session.playLayer() : nullptr) play->aids().setOn(on);
}

bool AidCommands::hold(GameSession& session, int slot, int row, int col) {
    engine::Vec2 down, up;
    // Both points are worked out before any touch is sent, so a failure leaves no half-made touch
    // behind.
    if (!session.placeTouches(slot, row, col, down, up)) return false;
    session.host().touchDown(down);
    session.host().touchMove(up);
    return true;
}

bool AidCommands::release(GameSession& session) {
    engine::Director* director = engine::Director::getInstanceIfExists();
    engine::Vec2 where;
    // Lifting the finger at its last known location adds no movement, so the piece drops where
    // hold() left it.
    if (!director || !director->getEventDispatcher()->touchLocation(kTouchId, where)) return false;
    session.host().touchUp(where);
    return true;
}

bool AidCommands::hint(GameSession& session) {
    GameViewScene* play = session.launched() ? session.playLayer() : nullptr;
    return play && play->showHint();
}

nlohmann::ordered_json AidCommands::hintField(GameSession& session, bool& present) {
    GameViewScene* play = session.launched() ? session.playLayer() : nullptr;
    // Lets the caller tell two null results apart: aids on with no hint on show, and no aids or
    // play screen at all.
    present = play && play->aids().isOn();
    if (!present || !play->aids().hint()) return nullptr;
    const MoveChooser::Move& move = *play->aids().hint();
    return {{"slot", move.slot}, {"row", move.row}, {"col", move.col}};
}

nlohmann::ordered_json AidCommands::previewField(GameSession& session) {
    GameViewScene* play = session.launched() ? session.playLayer() : nullptr;
    // A negative slot means that no piece is held.
    if (!play || !play->aids().isOn() || play->heldSlot() < 0) return nullptr;
    const LandingPreview& preview = play->aids().preview();
    nlohmann::ordered_json field;
    // The array is built explicitly to give [row, col], while a default-made value is JSON null,
    // for a piece held off the board.
    field["target"] =
        preview.onBoard ? nlohmann::ordered_json::array({preview.row, preview.col}) : nlohmann::ordered_json();
    // Fields keep the order in which they are added, because the type is ordered_json.
    field["fits"] = preview.fits;
    field["cells"] = preview.cells;
    field["lines"] = {{"rows", preview.rows}, {"cols", preview.cols}};
    field["taken"] = positions(preview.taken);
    field["nofit"] = play->aids().slotsThatFitNowhere();
    return field;
}

}  // namespace runner
