// Finding what a press aims at: the visible node drawn on top, by name or by layout callback.
#include <gtest/gtest.h>

#include <string>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/ui/Button.h"
#include "tools/runner/SceneInspector.h"

namespace {

using runner::SceneInspector;

// A root with three children named "x" behind it (z -1), level with it (z 0) and in front
// (z 2), the front one holding "y"; the root is drawn after the one behind it.
struct Tree {
    // Only the root is held by a RefPtr. The other four are plain pointers for comparing against,
    // to be used while the tree lives.
    engine::RefPtr<engine::Node> root{engine::Node::create()};
    engine::Node* back = engine::Node::create();
    engine::Node* level = engine::Node::create();
    engine::Node* front = engine::Node::create();
    engine::Node* inner = engine::Node::create();
    Tree() {
        // One shared name leaves draw order and visibility as the only things that decide between
        // the three.
        for (engine::Node* n : {back, level, front}) n->setName("x");
        inner->setName("y");
        root->addChild(back, -1);
        root->addChild(level, 0);
        root->addChild(front, 2);
        front->addChild(inner);
    }
};

// Each row names the nodes, hides some and states which one must be found.
TEST(SceneInspector, APressFindsTheVisibleNodeDrawnOnTopAndNothingUnderAHiddenOne) {
    struct Case {
        const char* what;
        bool rootNamedX, levelShown, frontShown;
        const char* name;
        const char* expected;  // "back", "level", "front", "inner", "root" or null
    };
    // In the fourth row the root and back both match "x". Back has z -1 and is drawn before its
    // parent, so the root lies on top and wins. In the other rows the root has no matching name.
    const Case cases[] = {
        {"all shown: the front one", false, true, true, "x", "front"},
        {"the front one hidden: the level one", false, true, false, "x", "level"},
        {"both hidden: the one behind", false, false, false, "x", "back"},
        {"the root is drawn over what lies behind it", true, false, false, "x", "root"},
        {"a child of a shown node", false, true, true, "y", "inner"},
        {"a child of a hidden node is hidden too", false, true, false, "y", nullptr},
        {"no such name", false, true, true, "z", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh tree for each row, so names and hidden nodes do not carry over.
        Tree t;
        if (c.rootNamedX) t.root->setName("x");
        t.level->setVisible(c.levelShown);
        t.front->setVisible(c.frontShown);
        const engine::Node* found = SceneInspector::topVisibleNamed(t.root.get(), c.name);
        // Turning the pointer into a word makes a failure say which node was found instead of
        // printing an address.
        const std::string label = found == nullptr        ? "null"
                                  : found == t.root.get() ? "root"
                                  : found == t.back       ? "back"
                                  : found == t.level      ? "level"
                                  : found == t.front      ? "front"
                                  : found == t.inner      ? "inner"
                                                          : "another node";
        EXPECT_EQ(label, c.expected ? c.expected : "null");
    }
    // All three children are still visible themselves, yet none may be found under a hidden root.
    // A null root is accepted and finds nothing.
    Tree hiddenRoot;
    hiddenRoot.root->setVisible(false);
    EXPECT_EQ(SceneInspector::topVisibleNamed(hiddenRoot.root.get(), "x"), nullptr);
    EXPECT_EQ(SceneInspector::topVisibleNamed(nullptr, "x"), nullptr);
}

// The button is never given a name, so the callback name is the only way to it.
TEST(SceneInspector, APressFindsAnUnnamedControlByItsCallbackWhenShown) {
    Tree t;
    engine::Button* button = engine::Button::create();
    button->setCallbackName("onReplay");
    t.level->addChild(button);
    EXPECT_EQ(SceneInspector::topVisibleWithCallback(t.root.get(), "onReplay"), button);
    EXPECT_EQ(SceneInspector::topVisibleWithCallback(t.root.get(), "onHome"), nullptr);
    // Hides the parent, not the button: the button's own visibility is unchanged, but it must no
    // longer be found.
    t.level->setVisible(false);
    EXPECT_EQ(SceneInspector::topVisibleWithCallback(t.root.get(), "onReplay"), nullptr);
}

}  // namespace
