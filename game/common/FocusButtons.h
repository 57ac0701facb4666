// A layer whose buttons a keyboard can move through and press (the desktop window's focus ring,
// a player feature): the layer only lists its buttons; the window finds the topmost such layer on
// the screen, skips buttons that are hidden or off, and presses one with a tap at its middle.
#pragma once

#include <vector>

namespace engine {
class Node;
}

class FocusButtons {
public:
    // The buttons and check boxes, in the order focus moves through them.
    virtual std::vector<engine::Node*> focusButtons() const = 0;
    // The place in that list of the button focused first.
    virtual int preferredFocus() const { return 0; }

protected:
    ~FocusButtons() = default;
};
