// Reads the running node tree the way the screen shows it: every node in draw order with its
// visibility, the named node drawn on top, the modal layers open, and a description of the
// named nodes (pictures, texts, fonts, check box and button states, positions).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/base/Geometry.h"

namespace engine {
class Node;
}

namespace runner {

class SceneInspector {
public:
    struct Entry {
        engine::Node* node;
        bool visible;  // the node and all its ancestors
    };

    // Walks the tree under `root` (null: nothing) once, back to front as it is drawn: a node's
    // children of negative z-order, then the node, then its other children.
    explicit SceneInspector(engine::Node* root);

    const std::vector<Entry>& entries() const { return entries_; }

    // The visible node of that name drawn on top under `root`, or null. Searched front to back,
    // leaving out hidden subtrees, so finding a button does not walk the whole tree.
    static engine::Node* topVisibleNamed(engine::Node* root, const std::string& name);
    // The visible widget drawn on top whose layout callback name is `callbackName` (a control
    // the code made without a node name is still found by what it does), or null.
    static engine::Node* topVisibleWithCallback(engine::Node* root, const std::string& callbackName);
    // Every visible button and check box that takes touches now, back to front.
    std::vector<engine::Node*> touchableWidgets() const;

    // The centre of a node's content rectangle in world (design) coordinates.
    static engine::Vec2 centreInWorld(const engine::Node* node);

    // "menu" or "play" by the layer the scene holds, "none" without a scene, else "other".
    static std::string sceneName(const engine::Node* scene);
    // The modal layers shown, by name, outermost first: "settingLayer" on the menu;
    // "pauseLayer" (with "alert" for its restart confirmation), "showingAlertHome" and
    // "gameOver" on the play screen.
    static std::vector<std::string> modalLayers(const engine::Node* scene);
    // Whether the game-over layer is among them (the bot asks every frame while it slides away).
    static bool showsGameOver(const engine::Node* scene);

    // Every named node by name, once (the one drawn on top), described as below.
    nlohmann::ordered_json describeNamedNodes() const;
    // Every name used by more than one node, with all of them in draw order (back to front).
    nlohmann::ordered_json describeRepeatedNames() const;
    // "visible", as its kind has them "picture" with the "folder" it was found in, "text",
    // "font", "size", "selected", "enabled"; then "position", "opacity", "scale" (x, y), "z",
    // "tag" and "contentSize" (width, height).
    static nlohmann::ordered_json describe(const engine::Node* node, bool visible);
    // The folder under the resource tree that a picture of that name is loaded from now
    // ("en_lproj", "res/phone", ...); empty when no such file is found.
    static std::string pictureFolder(const std::string& file);

    // Layout tags the inspector knows the screens by.
    static constexpr int kMenuLayerTag = 1000;
    static constexpr int kPlayLayerTag = 4527;
    static constexpr int kPauseAlertTag = 4573;

private:
    void walk(engine::Node* node, bool visible);
    // The entries that have a name, sorted by name; those of one name in draw order.
    std::vector<const Entry*> namedInNameOrder() const;
    std::vector<Entry> entries_;
};

}  // namespace runner
