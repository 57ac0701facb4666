// The draw-order walk of the running tree and the descriptions of its named nodes.
#include "tools/runner/SceneInspector.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// The members of a JSON object as a plain list, for keys the caller knows to be distinct (they
// come from a map): appending there skips the search of every key before it that inserting by
// key makes, which made a report of many names grow with their square.
nlohmann::ordered_json::object_t::Container& uniqueMembers(nlohmann::ordered_json& object, std::size_t count) {
    // The object must already be a JSON object, or get_ref throws. The reference points into it
    // and is good only while that object lives and stays an object.
    auto& members = object.get_ref<nlohmann::ordered_json::object_t&>();
    members.reserve(count);
    return members;
}

}  // namespace

// The list is filled here once and not refreshed. Its node pointers are not owned, so an inspector
// should be used before anything can change the tree.
SceneInspector::SceneInspector(engine::Node* root) {
    if (root) walk(root, true);
}

// Visibility is handed down: below a hidden node every entry is marked hidden, whatever its own
// flag says. Hidden nodes are recorded all the same, because the reports describe them too.
void SceneInspector::walk(engine::Node* node, bool visible) {
    const bool shown = visible && node->isVisible();
    const std::vector<engine::Node*> ordered = node->getChildrenInDrawOrder();
    auto it = ordered.begin();
    // Relies on the children coming sorted by z-order. With children at -1, 0 and 2 the entries
    // are the child at -1, the node itself, then those at 0 and 2, each with its own subtree
    // around it.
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
    // Stops at the first child below 0 and leaves the iterator there, so that the second loop goes
    // on with the children behind the node.
    for (; it != ordered.rend() && (*it)->getLocalZOrder() >= 0; ++it) {
        if (engine::Node* found = frontmostVisible(*it, matches)) return found;
    }
    // The node itself comes between its two groups of children, as it is drawn over the negative
    // ones and under the others.
    if (matches(*node)) return node;
    for (; it != ordered.rend(); ++it) {
        if (engine::Node* found = frontmostVisible(*it, matches)) return found;
    }
    return nullptr;
}

}  // namespace

// An empty name would match the first unnamed visible node from the front, so callers should pass
// a real one.
engine::Node* SceneInspector::topVisibleNamed(engine::Node* root, const std::string& name) {
    if (!root) return nullptr;
    return frontmostVisible(root, [&name](const engine::Node& node) { return node.getName() == name; });
}

engine::Node* SceneInspector::topVisibleWithCallback(engine::Node* root, const std::string& callbackName) {
    if (!root) return nullptr;
    return frontmostVisible(root, [&callbackName](const engine::Node& node) {
        // Plain nodes have no callback name; the cast gives null for them and they don't match.
        const auto* widget = dynamic_cast<const engine::Widget*>(&node);
        return widget && widget->getCallbackName() == callbackName;
    });
}

// Filters the entries of the walk, so the order is back to front. Whether another node covers a
// widget is not tested: a button under an open modal layer is listed too if it is still visible
// and enabled.
std::vector<engine::Node*> SceneInspector::touchableWidgets() const {
    std::vector<engine::Node*> out;
    for (const Entry& e : entries_) {
        if (!e.visible) continue;
        auto* widget = dynamic_cast<engine::Widget*>(e.node);
        if (!widget || !widget->isTouchEnabled() || !widget->isEnabled()) continue;
        // Other widgets, such as texts and pictures, are left out even when they take touches.
        if (dynamic_cast<engine::Button*>(widget) || dynamic_cast<engine::CheckBox*>(widget)) out.push_back(widget);
    }
    return out;
}

// Half the content size is a point in the node's own space, 50,20 for a node of 100 by 40; the
// conversion then takes it to world coordinates, the ones host taps are given in.
engine::Vec2 SceneInspector::centreInWorld(const engine::Node* node) {
    const engine::Size size = node->getContentSize();
    return node->convertToWorldSpace(engine::Vec2(size.width / 2, size.height / 2));
}

// Goes by the tag of the layer under the scene; the play layer is asked for first.
std::string SceneInspector::sceneName(const engine::Node* scene) {
    if (!scene) return "none";
    if (scene->getChildByTag(kPlayLayerTag)) return "play";
    if (scene->getChildByTag(kMenuLayerTag)) return "menu";
    return "other";
}

// A layer counts as open when it is found as a child, visible or not. The names returned are part
// of the interface: the monkey tests only for an empty list, but renaming a node in the game makes
// its layer vanish from here.
std::vector<std::string> SceneInspector::modalLayers(const engine::Node* scene) {
    std::vector<std::string> out;
    if (!scene) return out;
    if (const engine::Node* menu = scene->getChildByTag(kMenuLayerTag)) {
        if (menu->getChildByName("settingLayer")) out.push_back("settingLayer");
        if (menu->getChildByName("statsLayer")) out.push_back("statsLayer");
    }
    if (const engine::Node* play = scene->getChildByTag(kPlayLayerTag)) {
        if (const engine::Node* pause = play->getChildByName("pauseLayer")) {
            out.push_back("pauseLayer");
            // The confirmation is looked up under the pause layer, so "alert" can only follow
            // "pauseLayer".
            if (pause->getChildByTag(kPauseAlertTag)) out.push_back("alert");
        }
        if (play->getChildByName("showingAlertHome")) out.push_back("showingAlertHome");
        if (play->getChildByName("helpLayer")) out.push_back("helpLayer");
    }
    if (showsGameOver(scene)) out.push_back("gameOver");
    return out;
}

bool SceneInspector::showsGameOver(const engine::Node* scene) {
    const engine::Node* play = scene ? scene->getChildByTag(kPlayLayerTag) : nullptr;
    if (!play) return false;
    for (const engine::Node* child : play->getChildren()) {
        // The game-over layer is known by its class, so it is found without a name or a tag.
        if (dynamic_cast<const GameOverScene*>(child)) return true;
    }
    return false;
}

// Resolves the name as the loader would now and keeps the part between the resource root and the
// file name. With root /data/res, a file found at /data/res/en_lproj/a.png gives "en_lproj". A
// file lying directly in the root also gives an empty string.
std::string SceneInspector::pictureFolder(const std::string& file) {
    if (file.empty()) return "";
    const engine::FileUtils& files = engine::FileUtils::getInstance();
    const std::string full = files.fullPathForFilename(file);
    std::string root = files.getResourceRoot();
    // The closing slash keeps a neighbour such as /data/res2 from passing as a folder inside
    // /data/res, and makes the cut below start right after the separator.
    if (!root.empty() && root.back() != '/') root += '/';
    if (full.empty() || full.rfind(root, 0) != 0) return "";
    const std::string relative = full.substr(root.size());
    const std::size_t slash = relative.rfind('/');
    return slash == std::string::npos ? "" : relative.substr(0, slash);
}

// The first matching kind decides which extra keys are written; the shared ones follow for every
// node. The flag `visible` comes from the caller, since the node's own flag says nothing about its
// ancestors.
nlohmann::ordered_json SceneInspector::describe(const engine::Node* node, bool visible) {
    nlohmann::ordered_json d = nlohmann::ordered_json::object();
    // Each key once, in the order the report shows them: appended, not searched for.
    auto& members = uniqueMembers(d, 12);
    // Nothing looks for duplicates here, so each key may be put only once on any path through the
    // method; a second one would appear twice in the report.
    const auto put = [&members](const char* key, nlohmann::ordered_json value) {
        members.emplace_back(key, std::move(value));
    };
    const auto pair = [](float a, float b) {
        nlohmann::ordered_json both = nlohmann::ordered_json::array();
        both.push_back(tidy(a));
        both.push_back(tidy(b));
        return both;
    };
    put("visible", visible);
    std::string picture;
    // Cleared for texts and for kinds without a file. A pictured node with an empty file name
    // still gets both keys, with empty values.
    bool pictured = true;
    if (const auto* button = dynamic_cast<const engine::Button*>(node)) {
        picture = button->getNormalFile();
        put("enabled", button->isEnabled());
    } else if (const auto* box = dynamic_cast<const engine::CheckBox*>(node)) {
        picture = box->getBackgroundFile();
        put("selected", box->isSelected());
    } else if (const auto* text = dynamic_cast<const engine::Text*>(node)) {
        pictured = false;
        put("text", text->getString());
        put("font", text->getFontName());
        put("size", tidy(text->getFontSize()));
    } else if (const auto* image = dynamic_cast<const engine::ImageView*>(node)) {
        picture = image->getFileName();
    } else if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node)) {
        picture = sprite->getFileName();
    } else if (const auto* particles = dynamic_cast<const engine::ParticleSystem*>(node)) {
        picture = particles->getFileName();
    } else {
        pictured = false;
    }
    if (pictured) {
        put("picture", picture);
        put("folder", pictureFolder(picture));
    }
    const engine::Vec2 p = node->getPosition();
    put("position", pair(p.x, p.y));
    put("opacity", node->getOpacity());
    put("scale", pair(node->getScaleX(), node->getScaleY()));
    put("z", node->getLocalZOrder());
    put("tag", node->getTag());
    const engine::Size size = node->getContentSize();
    put("contentSize", pair(size.width, size.height));
    return d;
}

// Returns pointers into entries_, valid as long as this inspector is neither changed nor
// destroyed. Sorting brings equal names together, which both reports rely on to handle a name as
// one run.
std::vector<const SceneInspector::Entry*> SceneInspector::namedInNameOrder() const {
    std::vector<const Entry*> named;
    named.reserve(entries_.size());
    for (const Entry& e : entries_) {
        if (!e.node->getName().empty()) named.push_back(&e);
    }
    // Stable: the entries of one name stay in draw order.
    std::stable_sort(named.begin(), named.end(),
                     [](const Entry* a, const Entry* b) { return a->node->getName() < b->node->getName(); });
    return named;
}

// Goes through the sorted entries one run of equal names at a time and describes one node of each,
// so every key is appended once.
nlohmann::ordered_json SceneInspector::describeNamedNodes() const {
    const std::vector<const Entry*> named = namedInNameOrder();
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    auto& members = uniqueMembers(out, named.size());
    for (std::size_t first = 0; first < named.size();) {
        const std::string& name = named[first]->node->getName();
        // The last entry of a name in draw order is the top one; a visible one beats a hidden one.
        const Entry* top = named[first];
        // For a run of visible, visible, hidden the second is kept: the hidden one can't replace a
        // visible one. If all are hidden, the last one is kept.
        std::size_t next = first + 1;
        for (; next < named.size() && named[next]->node->getName() == name; ++next) {
            if (named[next]->visible || !top->visible) top = named[next];
        }
        members.emplace_back(name, describe(top->node, top->visible));
        first = next;
    }
    return out;
}

nlohmann::ordered_json SceneInspector::describeRepeatedNames() const {
    const std::vector<const Entry*> named = namedInNameOrder();
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    // No room is reserved, as the number of repeated names is not known before the runs are
    // counted.
    auto& members = uniqueMembers(out, 0);
    for (std::size_t first = 0; first < named.size();) {
        const std::string& name = named[first]->node->getName();
        std::size_t next = first + 1;
        while (next < named.size() && named[next]->node->getName() == name) ++next;
        // `next` is one past the run, so the difference is the number of nodes sharing the name.
        // Hidden ones count and are listed too, each with its own visibility.
        if (next - first >= 2) {
            nlohmann::ordered_json list = nlohmann::ordered_json::array();
            for (std::size_t i = first; i < next; ++i) list.push_back(describe(named[i]->node, named[i]->visible));
            members.emplace_back(name, std::move(list));
        }
        first = next;
    }
    return out;
}

}  // namespace runner
