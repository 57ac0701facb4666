// What keyboard play draws over the game: the cursor cell (a bright frame, filled while a piece
// is held) and a one-line hint the first time a play key is used. The nodes belong to the host;
// each frame they are moved onto the running scene, above everything the game draws.
#pragma once

#include <optional>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class LayerColor;
class Node;
class Scene;
class Text;

class KeyboardOverlay {
public:
    KeyboardOverlay();
    ~KeyboardOverlay();
    KeyboardOverlay(const KeyboardOverlay&) = delete;
    KeyboardOverlay& operator=(const KeyboardOverlay&) = delete;

    // Shows the cursor cell (design coordinates) on the running scene, or hides it.
    void showCursor(Scene* running, const std::optional<Rect>& cell, bool holding);
    // Shows the hint for `seconds` from `now`, once per run; later calls do nothing.
    void showHintOnce(Scene* running, double now, double seconds);
    // Hides the hint once its time is up.
    void tick(Scene* running, double now);
    // Takes the nodes off whatever scene holds them (before the engine goes).
    void detach();

    static constexpr const char* kHint = "1 2 3 or Tab: pick up    Arrows: move\nEnter or Space: drop    Esc: put back";

private:
    void attach(Node* node, Scene* running, int z);

    RefPtr<Node> cursor_;
    RefPtr<LayerColor> fill_;
    RefPtr<Node> hint_;
    bool hintShown_ = false;
    double hintUntil_ = 0;
};

}  // namespace engine
