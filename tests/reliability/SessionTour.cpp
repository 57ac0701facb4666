// The session through every Java-side call site, by real touches, keys and app switches.
#include "tests/reliability/SessionTour.h"

#include "core/SquareSourceBar.h"
#include "engine/host/HeadlessHost.h"
#include "engine/runtime/Event.h"
#include "engine/ui/Button.h"
#include "menus/HelloWorld.h"
#include "play/GameViewScene.h"

namespace bptest {
namespace {

constexpr int kScreenFrames = 60;
// Layers slide in before their buttons rest where a finger can follow them.
constexpr double kSlideSettle = 0.5;

}  // namespace

bool SessionTour::fail(const std::string& step) {
    error_ = step + (driver_.lastError().empty() ? "" : ": " + driver_.lastError());
    return false;
}

bool SessionTour::run() {
    PlayDriver& d = driver_;
    if (!d.stepUntil([&] { return d.menuLayer() != nullptr; }, kScreenFrames))
        return fail("the main menu did not show");

    // The menu makes its settings button itself, without a name.
    auto* menu = dynamic_cast<HelloWorld*>(d.menuLayer());
    if (!menu || !d.press(menu->setBtn)) return fail("no settings button");
    if (!d.stepUntil([&] { return d.visibleNode("closeBtn") != nullptr; }, kScreenFrames)) {
        return fail("the settings layer did not open");
    }
    host_.advance(kSlideSettle);
    if (!d.press("CheckBox3")) return fail("no theme check box on the settings layer");
    if (!d.press("closeBtn")) return fail("no close button on the settings layer");
    if (!d.stepUntil([&] { return d.visibleNode("closeBtn") == nullptr; }, kScreenFrames)) {
        return fail("the settings layer did not close");
    }

    if (!d.startFromMenu(kGameType)) return fail("the game did not start");
    if (!d.press("pauseBtn")) return fail("no pause button");
    if (!d.stepUntil([&] { return d.visibleNode("resumeBtn") != nullptr; }, kScreenFrames)) {
        return fail("the pause layer did not open");
    }
    host_.advance(kSlideSettle);
    if (!d.press("musicCheckBox")) return fail("no music switch on the pause layer");
    if (!d.press("resumeBtn")) return fail("no resume button");
    if (!d.stepUntil([&] { return d.visibleNode("resumeBtn") == nullptr; }, kScreenFrames)) {
        return fail("the pause layer did not close");
    }

    // A drag cut off by the trip to the background is finished on return.
    GameViewScene* play = d.playLayer();
    if (!play || !play->tray() || play->tray()->squares.empty()) return fail("no tray piece");
    const engine::Rect box = play->tray()->squares.front()->getBoundingBox();
    host_.touchDown(engine::Vec2(box.getMidX(), box.getMidY() + play->tray()->getPositionY()));
    host_.enterBackground();
    host_.advance(1);
    host_.enterForeground();
    host_.advance(0.1);
    host_.touchUp(engine::Vec2(box.getMidX(), box.getMidY() + play->tray()->getPositionY()));
    if (d.playLayer() != play || play->heldSlot() != -1) return fail("the interrupted drag was not finished");

    if (!d.playToEnd(result_)) return fail("the game did not play to its end");
    host_.advance(0.25);
    if (!d.press("shareBtn")) return fail("no share button on the game-over layer");
    host_.advance(0.5);
    // One back key on the game-over layer (a second within the window would end the app).
    host_.key(engine::KeyCode::KEY_BACK);
    if (!d.replay()) return fail("replay did not start a new game");

    if (!d.press("backhomeBtn")) return fail("no back-home button");
    if (!d.stepUntil([&] { return d.visibleNode("yesBtn") != nullptr; }, kScreenFrames)) {
        return fail("the confirmation dialog did not open");
    }
    host_.advance(kSlideSettle);
    if (!d.press("yesBtn")) return fail("no yes button on the dialog");
    if (!d.stepUntil([&] { return d.menuLayer() != nullptr; }, kScreenFrames)) {
        return fail("yes did not lead back to the main menu");
    }
    return true;
}

}  // namespace bptest
