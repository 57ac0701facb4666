// What the desktop host draws over the game: keyboard play's cursor cell (a bright frame, filled
// while a piece is held) and a banner along the bottom edge for a few seconds (the keys' hint the
// first time a play key is used, a notice such as where a shared picture went). The nodes belong
// to the host; each frame they are moved onto the running scene, above everything the game draws.
#pragma once

#include <optional>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class LayerColor;
class Node;
class Scene;
class Text;

class HostOverlay {
public:
    HostOverlay();
    ~HostOverlay();
    HostOverlay(const HostOverlay&) = delete;
    HostOverlay& operator=(const HostOverlay&) = delete;

    // Shows the cursor cell (design coordinates) on the running scene, or hides it.
    void showCursor(Scene* running, const std::optional<Rect>& cell, bool holding);
    // Shows the keys' hint for `seconds` from `now`, once per run; later calls do nothing.
    void showHintOnce(Scene* running, const std::string& hint, double now, double seconds);
    // Shows a banner with this text for `seconds` from `now`, in place of the one shown.
    void showBanner(Scene* running, const std::string& text, double now, double seconds);
    // Hides the banner once its time is up.
    void tick(Scene* running, double now);
    // Takes the nodes off whatever scene holds them (before the engine goes).
    void detach();

private:
    void attach(Node* node, Scene* running, int z);

    RefPtr<Node> cursor_;
    RefPtr<LayerColor> fill_;
    RefPtr<Node> hint_;
    bool hintShown_ = false;
    double hintUntil_ = 0;
};

}  // namespace engine
