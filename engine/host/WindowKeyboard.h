// A window's keyboard, one for every host that has one (the desktop window, the browser page):
// which keys the host keeps (full screen, keyboard play, the focus ring on a layer's buttons),
// which reach the game as the phone's keys, and what the host marks over the game (the focus ring
// or the cursor cell). Keys are SDL key codes as plain integers, so this header needs no SDL.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/host/FocusRing.h"
#include "engine/host/KeyboardCursor.h"
#include "engine/host/SingleTouch.h"
#include "engine/runtime/Event.h"

namespace engine {

class WindowKeyboard {
public:
    // One press or release as the window reports it.
    struct Key {
        int sym = 0;
        bool down = false;
        bool repeat = false;  // a key held down
        bool alt = false;
        bool shift = false;
    };
    // What the host does for the keys: hand a phone key to the game, switch full screen, show the
    // keys' hint (at every play key that acts; the host shows it once).
    struct Hooks {
        std::function<void(KeyCode code, bool pressed)> phoneKey;
        std::function<void()> toggleFullscreen;
        std::function<void(const std::string& hint)> showHint;
    };
    // What the host marks over the game this frame: the focus ring round a layer's button, else
    // the cursor cell (filled while a piece is held); nothing until a key asked for it.
    struct Mark {
        std::optional<Rect> rect;
        bool filled = false;
    };

    // Keyboard play's touches and the focus ring's presses go through `touch`, as the mouse's do.
    WindowKeyboard(std::shared_ptr<KeyboardPlayBoard> board, SingleTouch& touch, Hooks hooks);

    // One key. While `idle` (the game away, or the mouse holding the touch) the host's keys are
    // still kept from the game but do nothing.
    void handle(const Key& key, bool idle);
    // The mouse takes over: a piece held by key goes back, and the marks hide until the next key.
    void mouseTookOver();
    // Keys go elsewhere (the window lost the focus, the game went away, a question opens): a
    // piece held by key goes back.
    void putBack() { cursor_.putBack(); }
    // Once a frame, before drawing.
    Mark frameMark();

private:
    bool hostKey(const Key& key, bool idle);
    bool focusKey(const Key& key);
    void followFocus();

    std::shared_ptr<KeyboardPlayBoard> board_;
    SingleTouch& touch_;
    Hooks hooks_;
    KeyboardCursor cursor_;
    FocusRing focus_;
    std::set<int> swallowed_;   // keys whose press the host took keep their release too
    bool cursorShown_ = false;  // the cursor cell shows from the first play key on
    bool focusShown_ = false;   // the focus ring shows from the first key on a layer's buttons
};

}  // namespace engine
