// Keyboard focus on the buttons of the screen's top layer (menus, dialogs, the end of a game):
// the window moves it with the arrows and Tab and presses the focused button with Enter, by a tap
// at its middle as a finger would, so the game's own buttons act as they do for a touch. The
// application only says which buttons the top layer has (FocusList).
#pragma once

#include <optional>
#include <vector>

#include "engine/base/Geometry.h"

namespace engine {

// The top layer's buttons: `owner` tells one layer from another (compared only), `buttons` are
// in the order focus moves through them (design coordinates), `preferred` is focused first.
struct FocusList {
    const void* owner = nullptr;
    std::vector<Rect> buttons;
    int preferred = 0;
};

class FocusRing {
public:
    // Takes the list the screen offers now; another layer starts at its preferred button.
    void follow(FocusList list);
    // True while the top layer has buttons to focus.
    bool active() const { return !list_.buttons.empty(); }
    // Moves by `step` buttons, round the list; false when there are none.
    bool move(int step);
    // The focused button; nothing when there are none.
    std::optional<Rect> focused() const;
    int index() const { return index_; }

private:
    FocusList list_;
    int index_ = 0;
};

}  // namespace engine
