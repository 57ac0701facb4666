// The monkey's events and its loop of event, relaunch when ended, and checks.
#include "tools/runner/MonkeyRunner.h"

#include <algorithm>
#include <cstdio>
#include <ostream>

#include "common/GameCommon.h"
#include "core/ContentView.h"
#include "core/Square.h"
#include "core/SquareSourceBar.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Event.h"
#include "engine/ui/Widget.h"
#include "play/GameViewScene.h"
#include "tools/runner/GameSession.h"
#include "tools/runner/SceneInspector.h"

namespace runner {
namespace {

// Rounds to whole units for the report only: a tap at 103.6,48.2 reads "104,48", while the host
// gets the exact position.
std::string pointText(const engine::Vec2& p) {
    char text[64];
    std::snprintf(text, sizeof text, "%.0f,%.0f", static_cast<double>(p.x), static_cast<double>(p.y));
    return text;
}

}  // namespace

// Both generators start from the same seed but advance separately: random_ draws the events, the
// chooser's own generator picks the placements. A run repeats only if the session starts in the
// same state too.
MonkeyRunner::MonkeyRunner(GameSession& session, Options options, std::ostream& out, std::ostream& err)
    : session_(session),
      options_(options),
      out_(out),
      err_(err),
      random_(options.seed),
      chooser_(MoveChooser::Strategy::Random, options.seed) {}

// The distribution needs from <= to, so callers rule out an empty list before they pass size - 1.
// Each call draws on random_, so a draw added or removed anywhere shifts the later events of a
// seed.
int MonkeyRunner::pick(int from, int to) { return std::uniform_int_distribution<int>(from, to)(random_); }

double MonkeyRunner::uniform(double from, double to) {
    return std::uniform_real_distribution<double>(from, to)(random_);
}

// Picks evenly among the buttons and check boxes that take touches, and taps the centre of one.
// With none on screen it still makes an event, a tap anywhere. drag falls back to this method too.
std::string MonkeyRunner::pressWidget() {
    SceneInspector inspector(session_.runningScene());
    const std::vector<engine::Node*> widgets = inspector.touchableWidgets();
    if (widgets.empty()) return tapAnywhere();
    engine::Node* widget = widgets[static_cast<std::size_t>(pick(0, static_cast<int>(widgets.size()) - 1))];
    // Must be worked out before the tap, since it reads the widget.
    const engine::Vec2 at = SceneInspector::centreInWorld(widget);
    // The tap may replace the scene and free the widget: its name is taken first.
    const std::string name = widget->getName().empty()
                                 ? "(" + dynamic_cast<engine::Widget*>(widget)->getCallbackName() + ")"
                                 : widget->getName();
    session_.host().tap(at);
    return "press " + name + " at " + pointText(at);
}

std::string MonkeyRunner::tapAnywhere() {
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    const engine::Vec2 at(static_cast<float>(uniform(0, size.width)), static_cast<float>(uniform(0, size.height)));
    session_.host().tap(at);
    return "tap " + pointText(at);
}

// Picks a slot and a target, turns them into a touch-down and a touch-up point, then plays the
// gesture through the host. Without a play screen, a tray or a piece in it, the event becomes a
// button press.
std::string MonkeyRunner::drag() {
    GameViewScene* play = session_.playLayer();
    if (!play || !play->tray() || play->tray()->squares.empty()) return pressWidget();
    int slot = pick(0, static_cast<int>(play->tray()->squares.size()) - 1);
    engine::Vec2 down, up;
    // Most drags aim at a board cell the way a player would, half of those at a place where
    // the piece fits; the others end anywhere.
    int row = pick(0, 9), col = pick(0, 9);
    if (pick(0, 1) == 0 && play->board()) {
        std::vector<int> types;
        // Types are gathered in tray order, so the slot of the chosen move is an index into
        // squares as well. When nothing fits, the random slot, row and column stay.
        for (const auto& piece : play->tray()->squares) types.push_back(piece->type);
        if (const auto move = chooser_.choose(play->board()->model(), types)) {
            slot = move->slot;
            row = move->row;
            col = move->col;
        }
    }
    // Fills in both points. They are needed even for a drag that ends anywhere, because only `up`
    // is replaced below.
    if (!session_.placeTouches(slot, row, col, down, up)) return pressWidget();
    const engine::Size size = engine::Director::getInstance()->getVisibleSize();
    // Seven in ten drags keep the cell as their end; the others end at a random point up to 50
    // units outside the visible area.
    const bool aimed = pick(0, 9) < 7;
    if (!aimed)
        up = engine::Vec2(static_cast<float>(uniform(-50, size.width + 50)),
                          static_cast<float>(uniform(-50, size.height + 50)));

    GameCommon* common = GameCommon::getInstance();
    // Read before the first touch, as a rise in the score is how a landed drop is recognised at
    // the end.
    const int before = common->score(play->currentGameType());
    engine::HeadlessHost& host = session_.host();
    host.touchDown(down);
    // One to three moves in all: none, one or two at random points from this loop, then the last
    // one to the end point.
    const int moves = pick(1, 3);
    for (int i = 1; i < moves; ++i) {
        host.touchMove(
            engine::Vec2(static_cast<float>(uniform(0, size.width)), static_cast<float>(uniform(0, size.height))));
    }
    host.touchMove(up);
    std::string what = "drag slot " + std::to_string(slot) + " to " +
                       (aimed ? "cell " + std::to_string(row) + "," + std::to_string(col) + " at " : "") +
                       pointText(up);
    // Now and then the phone takes the app away in the middle of the drag.
    if (pick(0, 9) == 0) {
        // The finger lifts while the application is in the background, so the release comes
        // between the two switches; a tenth of a second then runs before the checks.
        host.enterBackground();
        host.touchUp(up);
        host.enterForeground();
        host.advance(0.1);
        what += " interrupted by the background";
    } else {
        host.touchUp(up);
    }
    // The order of the tests matters: the release may have replaced the scene, and `play` is used
    // again only once it is known to be the current layer still.
    if (GameViewScene* now = session_.playLayer(); now == play && common->score(play->currentGameType()) > before)
        ++counts_.drops;
    return what;
}

// Four releases in five are the back key, the rest enter.
std::string MonkeyRunner::keyRelease() {
    const bool back = pick(0, 4) != 0;
    const engine::KeyCode code = back ? engine::KeyCode::KEY_BACK : engine::KeyCode::KEY_ENTER;
    session_.host().key(code);
    return back ? "key back" : "key enter";
}

std::string MonkeyRunner::tripToBackground(bool changeLanguage) {
    engine::HeadlessHost& host = session_.host();
    host.enterBackground();
    std::string what = "background";
    if (changeLanguage) {
        static const int kCodes[] = {0, 1, 2, 5};
        const int code = kCodes[pick(0, 3)];
        // Set between leaving and returning, so the application meets the new language when it
        // comes to the foreground.
        session_.setLanguage(code);
        what += ", language " + std::to_string(code);
    }
    // Up to half a second passes while the application is still in the background.
    const double away = uniform(0, 0.5);
    host.advance(away);
    host.enterForeground();
    return what + ", foreground";
}

std::string MonkeyRunner::waitAWhile() {
    const double seconds = uniform(0, 1.5);
    session_.host().advance(seconds);
    char text[48];
    std::snprintf(text, sizeof text, "wait %.2f", seconds);
    return text;
}

// One roll of 0 to 99 is split into bands: 15 for presses, 8 for taps, 45 for drags, 7 for keys, 4
// and 3 for background trips without and with a language change, 18 for waits. In a game with no
// modal layer open, four fifths of the press band turn into drags, which makes about 57 drags and
// 3 presses in a hundred.
std::string MonkeyRunner::event() {
    const int roll = pick(0, 99);
    // During a game its two buttons would end most games before the board fills up; the
    // monkey mostly plays on instead, so that game-over layers get their share of taps too.
    if (roll < 15 && session_.playLayer() && SceneInspector::modalLayers(session_.runningScene()).empty() &&
        pick(0, 9) < 8) {
        return drag();
    }
    if (roll < 15) return pressWidget();
    if (roll < 23) return tapAnywhere();
    if (roll < 68) return drag();
    if (roll < 75) return keyRelease();
    if (roll < 79) return tripToBackground(false);
    if (roll < 82) return tripToBackground(true);
    return waitAWhile();
}

// Each round relaunches if needed, runs one event, counts it and checks the invariants. The first
// broken one ends the run with 1 and without the summary line.
int MonkeyRunner::run() {
    session_.keepNoRecords();
    if (!session_.launched()) session_.launch();
    session_.host().step();
    // By serial, not by address: a new board can be made where the last one lay.
    std::uint64_t lastBoard = 0;
    for (long i = 1; i <= options_.events; ++i) {
        // Tested at the start of a round, so the checks after the event that ended the application
        // still see the ended session.
        if (session_.ended()) {
            session_.launch();
            session_.host().step();
            ++counts_.relaunches;
        }
        const std::string what = event();
        ++counts_.events;
        // Written after the event has run, since its text is known only then, but before the
        // checks, so a failing event is in the trace too.
        if (options_.trace) out_ << i << " " << what << "\n";
        const GameViewScene* play = session_.playLayer();
        // 0 stands for no board. Leaving the play screen puts lastBoard back to 0, and a new game
        // on the same screen shows as another serial.
        const std::uint64_t board = play && play->board() ? play->board()->serial() : 0;
        if (board != 0 && board != lastBoard) ++counts_.games;
        lastBoard = board;
        const std::string broken = checker_.check(session_);
        if (!broken.empty()) {
            failure_ = broken;
            err_ << "monkey: seed " << options_.seed << ", event " << i << " (" << what << "): " << broken << std::endl;
            return 1;
        }
    }
    out_ << "monkey: seed " << options_.seed << ", " << counts_.events << " events passed (" << counts_.games
         << " games, " << counts_.drops << " drops, " << counts_.relaunches << " relaunches, "
         << session_.virtualTime() / 60.0 << " simulated minutes)" << std::endl;
    return 0;
}

}  // namespace runner
