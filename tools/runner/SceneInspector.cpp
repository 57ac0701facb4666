// The draw-order walk of the running tree and the descriptions of its named nodes.
#include "tools/runner/SceneInspector.h"

#include <cmath>
#include <map>

#include "engine/io/FileUtils.h"
#include "engine/scene/Node.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/CheckBox.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "play/GameOverScene.h"

namespace runner {
namespace {

// Positions are compared in tests; three decimals keep float noise out of the report.
double tidy(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

}  // namespace

// The tree is walked once, here, and the entries keep plain node pointers. An inspector is
// therefore good only until the tree changes; make a new one after each event. A null root leaves
// the list empty, and the methods that read it then answer empty results.
SceneInspector::SceneInspector(engine::Node* root) {
    if (root) walk(root, true);
}

// Entries end up in the order of drawing, later ones above earlier ones. Hidden nodes are recorded
// too, with their flag, because the descriptions report them.
void SceneInspector::walk(engine::Node* node, bool visible) {
    // A hidden ancestor hides everything below it, whatever the node's own flag says.
    const bool shown = visible && node->isVisible();
    const std::vector<engine::Node*> ordered = node->getChildrenInDrawOrder();
    auto it = ordered.begin();
    // Relies on the children being sorted by z-order. Children at -1, 0 and 2 give the order -1,
    // the node itself, 0, 2; the second loop carries on from where this one stopped.
    for (; it != ordered.end() && (*it)->getLocalZOrder() < 0; ++it) walk(*it, shown);
    entries_.push_back(Entry{node, shown});
    for (; it != ordered.end(); ++it) walk(*it, shown);
}

namespace {

// The frontmost node under `node` (itself included) that `matches`, where the node and all its
// ancestors are visible: the draw order walked backwards, a node's children of z-order 0 and
// up, then the node, then its children below 0.
template <class Matches>
engine::Node* frontmostVisible(engine::Node* node, const Matches& matches) {
    if (!node->isVisible()) return nullptr;  // nothing under a hidden node shows
    const std::vector<engine::Node*> ordered = node->getChildrenInDrawOrder();
    auto it = ordered.rbegin();
    // With children at -1, 0 and 2 the search goes 2, 0, the node, -1, the exact reverse of walk.
    // The two must change together, or the node found here would no longer be the one drawn on
    // top.
    for (; it != ordered.rend() && (*it)->getLocalZOrder() >= 0; ++it) {
        if (engine::Node* found = frontmostVisible(*it, matches)) return found;
    }
    if (matches(*node)) return node;
    for (; it != ordered.rend(); ++it) {
        if (engine::Node* found = frontmostVisible(*it, matches)) return found;
    }
    return nullptr;
}

}  // namespace

// Searches the live tree and needs no inspector. A name carried only by hidden nodes gives null,
// the same answer as a name that does not occur.
engine::Node* SceneInspector::topVisibleNamed(engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    return frontmostVisible(root, [&name](const engine::Node& node) { return node.getName() == name; });
}

engine::Node* SceneInspector::topVisibleWithCallback(engine::Node* root, const std::string& callbackName) {
    if (!root) return nullptr;
    return frontmostVisible(root, [&callbackName](const engine::Node& node) {
        // Nodes that are no widgets have no callback name; the cast gives null for them and they
        // do not match.
        const auto* widget = dynamic_cast<const engine::Widget*>(&node);
        return widget && widget->getCallbackName() == callbackName;
    });
}

// The widgets come back to front and may lie under another layer, since only visibility and the
// enabled flags are tested. A tap at the centre of one can thus reach something else.
std::vector<engine::Node*> SceneInspector::touchableWidgets() const {
    std::vector<engine::Node*> out;
    for (const Entry& e : entries_) {
        if (!e.visible) continue;
        auto* widget = dynamic_cast<engine::Widget*>(e.node);
        if (!widget || !widget->isTouchEnabled() || !widget->isEnabled()) continue;
        // Other kinds of widget are left out even when they accept touches. What is listed is
        // certain to be a Widget, and MonkeyRunner::pressWidget counts on that when it casts
        // without a test.
        if (dynamic_cast<engine::Button*>(widget) || dynamic_cast<engine::CheckBox*>(widget)) out.push_back(widget);
    }
    return out;
}

engine::Vec2 SceneInspector::centreInWorld(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    // The middle is taken in the node's own coordinates, 100,40 for a size of 200 by 80, and then
    // carried through the transforms of the node and its ancestors.
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

std::string SceneInspector::sceneName(const engine::Node* scene) {
    if (!scene) return "none";
    // Only direct children of the scene are looked at, and the play layer wins if both tags are
    // present.
    if (scene->getChildByTag(kPlayLayerTag)) return "play";
    if (scene->getChildByTag(kMenuLayerTag)) return "menu";
    return "other";
}

// Reports layers that are present, without asking whether they are visible. The monkey uses it
// only to learn whether any is open.
std::vector<std::string> SceneInspector::modalLayers(const engine::Node* scene) {
    std::vector<std::string> out;
    if (!scene) return out;
    if (const engine::Node* menu = scene->getChildByTag(kMenuLayerTag)) {
        if (menu->getChildByName("settingLayer")) out.push_back("settingLayer");
    }
    if (const engine::Node* play = scene->getChildByTag(kPlayLayerTag)) {
        if (const engine::Node* pause = play->getChildByName("pauseLayer")) {
            out.push_back("pauseLayer");
            // The alert is a child of the pause layer, so it is looked for only there and follows
            // it in the list.
            if (pause->getChildByTag(kPauseAlertTag)) out.push_back("alert");
        }
        if (play->getChildByName("showingAlertHome")) out.push_back("showingAlertHome");
        for (const engine::Node* child : play->getChildren()) {
            // The game-over layer is recognised by its type, not by a name, and the loop stops at
            // the first so that it is listed once.
            if (dynamic_cast<const GameOverScene*>(child)) {
                out.push_back("gameOver");
                break;
            }
        }
    }
    return out;
}

// Answers the folder relative to the resource root: with root /res, the file /res/a/b/c.png gives
// a/b.
std::string SceneInspector::pictureFolder(const std::string& file) {
    if (file.empty()) return "";
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string full = files.fullPathForFilename(file);
    std::string root = files.getResourceRoot();
    // The closing slash keeps /res from matching /resother, and leaves the relative path without a
    // leading slash.
    if (!root.empty() && root.back() != '/') root += '/';
    if (full.empty() || full.rfind(root, 0) != 0) return "";
    const std::string relative = full.substr(root.size());
    const std::size_t slash = relative.rfind('/');
    // A file lying directly in the root also gives an empty folder, like one that is not found or
    // lies elsewhere.
    return slash == std::string::npos ? "" : relative.substr(0, slash);
}

// Visibility is passed in because it depends on the ancestors, which the node's own flag does not
// show. The JSON type keeps insertion order, so the order of the statements here is the order of
// fields in the report.
nlohmann::ordered_json SceneInspector::describe(const engine::Node* node, bool visible) {
    nlohmann::ordered_json d;
    d["visible"] = visible;
    std::string picture;
    bool pictured = true;
    // The first type that fits decides, so the order of the tests matters for any class that
    // derives from another one in the chain.
    if (const auto* button = dynamic_cast<const engine::Button*>(node)) {
        picture = button->getNormalFile();
        d["enabled"] = button->isEnabled();
    } else if (const auto* box = dynamic_cast<const engine::CheckBox*>(node)) {
        picture = box->getBackgroundFile();
        d["selected"] = box->isSelected();
    } else if (const auto* text = dynamic_cast<const engine::Text*>(node)) {
        pictured = false;
        d["text"] = text->getString();
        d["font"] = text->getFontName();
        d["size"] = tidy(text->getFontSize());
    } else if (const auto* image = dynamic_cast<const engine::ImageView*>(node)) {
        picture = image->getFileName();
    } else if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        picture = sprite->getFileName();
    } else if (const auto* particles = dynamic_cast<const engine::ParticleSystem*>(node)) {
        picture = particles->getFileName();
    } else {
        pictured = false;
    }
    // A node that can carry a picture gets both fields even when the file name is empty; texts and
    // plain nodes get neither.
    if (pictured) {
        d["picture"] = picture;
        d["folder"] = pictureFolder(picture);
    }
    const engine::Vec2 p = node->getPosition();
    // Two numbers in braces become a JSON array, x first.
    d["position"] = {tidy(p.x), tidy(p.y)};
    d["opacity"] = node->getOpacity();
    d["scale"] = {tidy(node->getScaleX()), tidy(node->getScaleY())};
    d["z"] = node->getLocalZOrder();
    d["tag"] = node->getTag();
    const engine::Size size = node->getContentSize();
    d["contentSize"] = {tidy(size.width), tidy(size.height)};
    return d;
}

nlohmann::ordered_json SceneInspector::describeNamedNodes() const {
    // The last entry of a name in draw order is the top one; a visible one beats a hidden one.
    std::map<std::string, const Entry*> top;
    for (const Entry& e : entries_) {
        const std::string& name = e.node->getName();
        if (name.empty()) continue;
        // A reference to the map's own pointer, null for a name met for the first time, so that
        // assigning to it updates the map.
        const Entry*& slot = top[name];
        // A later entry takes over unless it is hidden and the present one is visible. Visible
        // then hidden keeps the first; hidden then hidden takes the second.
        if (!slot || e.visible || !slot->visible) slot = &e;
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // The map is sorted, so names come out alphabetically and not in draw order, which keeps
    // reports easy to compare.
    for (const auto& [name, entry] : top) out[name] = describe(entry->node, entry->visible);
    return out;
}

nlohmann::ordered_json SceneInspector::describeRepeatedNames() const {
    std::map<std::string, std::vector<const Entry*>> byName;
    for (const Entry& e : entries_) {
        if (!e.node->getName().empty()) byName[e.node->getName()].push_back(&e);
    }
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    for (const auto& [name, all] : byName) {
        // Names used once are skipped. For the others every node is listed, hidden ones included,
        // in draw order with the topmost last.
        if (all.size() < 2) continue;
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const Entry* e : all) list.push_back(describe(e->node, e->visible));
        out[name] = list;
    }
    return out;
}

}  // namespace runner
