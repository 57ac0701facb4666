// The node tree: adding, lookup by tag and name, removal and the references it holds.
#include <gtest/gtest.h>

#include "engine/scene/Layer.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/runtime/DirectorFixture.h"

using namespace engine;
using enginetest::DirectorFixture;
using enginetest::JournalNode;

using NodeTree = DirectorFixture;

// Exercises the parent-child links of nodes: what a new node starts with, how children are found,
// and which additions and removals are accepted. A refused or fruitless call leaves the tree as it
// was and adds a line to the fixture's log, which the tests compare word for word. Ownership is
// checked through the autorelease pool: a created node belongs to the pool at first, a parent
// takes a reference of its own, and clearing the pool shows who still holds the node. RefPtrs keep
// alive what a test wants to look at after removal.
TEST_F(NodeTree, StartsWithTheDocumentedDefaults) {
    RefPtr<Node> node(Node::create());
    RefPtr<Sprite> sprite(Sprite::create());
    RefPtr<Layer> layer(Layer::create());
    RefPtr<Scene> scene(Scene::create());

    EXPECT_EQ(node->getTag(), -1);
    EXPECT_EQ(node->getName(), "");
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->getLocalZOrder(), 0);
    EXPECT_EQ(node->getScaleX(), 1);
    EXPECT_EQ(node->getScaleY(), 1);
    EXPECT_EQ(node->getOpacity(), 255);
    EXPECT_FALSE(node->isRunning());

    // The flag depends on the type: plain nodes and sprites are placed by their anchor, layers and
    // scenes by their corner.
    EXPECT_FALSE(node->isIgnoreAnchorPointForPosition());
    EXPECT_FALSE(sprite->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    EXPECT_TRUE(scene->isIgnoreAnchorPointForPosition());
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));

    // Layers and scenes cover the visible design area.
    EXPECT_EQ(layer->getContentSize(), Size(1080, 1920));
    EXPECT_EQ(scene->getContentSize(), Size(1080, 1920));
}

TEST_F(NodeTree, FindsChildrenByTagAndNameInAddingOrder) {
    RefPtr<Node> root(Node::create());
    Node* first = Node::create();
    Node* second = Node::create();
    Node* grandchild = Node::create();
    root->addChild(first, 0, 7);
    root->addChild(second, 0, "box");
    first->addChild(grandchild, 0, "deep");
    Node* twin = Node::create();
    // Shares its name with second and arrives later, so a lookup by name must pass it over.
    root->addChild(twin, 0, "box");

    EXPECT_EQ(root->getChildByTag(7), first);
    EXPECT_EQ(root->getChildByTag(8), nullptr);
    EXPECT_EQ(root->getChildByName("box"), second);    // the first of that name
    EXPECT_EQ(root->getChildByName("deep"), nullptr);  // direct children only
    EXPECT_EQ(root->findDescendantByName("deep"), grandchild);
    EXPECT_EQ(root->findDescendantByName("missing"), nullptr);
    // The typed lookup answers null when the child found is of another type, so the result needs a
    // check before use.
    EXPECT_EQ(root->getChildByName<Sprite>("box"), nullptr);  // not a sprite
    // Counts direct children only; the grandchild is left out.
    EXPECT_EQ(root->getChildrenCount(), 3u);
    EXPECT_EQ(grandchild->getParent(), first);
}

TEST_F(NodeTree, AddingWithoutArgumentsKeepsTheChildsOwnZOrderTagAndName) {
    RefPtr<Node> root(Node::create());
    Node* child = Node::create();
    child->setLocalZOrder(4);
    child->setTag(9);
    child->setName("kept");
    // The overload with only the child must not put defaults over what was set before: z 4, tag 9
    // and the name all survive.
    root->addChild(child);
    EXPECT_EQ(child->getLocalZOrder(), 4);
    EXPECT_EQ(root->getChildByTag(9), child);
    EXPECT_EQ(root->getChildByName("kept"), child);
}

TEST_F(NodeTree, RefusesAChildThatAlreadyHasAParentOrWouldMakeACycle) {
    RefPtr<Node> a(Node::create());
    RefPtr<Node> b(Node::create());
    Node* child = Node::create();
    a->addChild(child);
    // A child is not moved from one parent to another by adding it; it has to be removed from the
    // first one beforehand.
    b->addChild(child);
    EXPECT_EQ(child->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 0u);

    // Here a has no parent, so the check for an existing parent would let it through; only the
    // look up the ancestor chain stops the cycle.
    child->addChild(a.get());  // a is child's parent
    EXPECT_EQ(a->getParent(), nullptr);
    a->addChild(a.get());
    // Still the one child from the start: neither the node itself nor, further down, the null
    // child is added.
    EXPECT_EQ(a->getChildrenCount(), 1u);
    a->addChild(nullptr);
    // Four refused calls give four lines in call order, each with its own reason.
    EXPECT_EQ(logLines,
              (std::vector<std::string>{"Node: child \"\" already has a parent; not added",
                                        "Node: adding \"\" under its own descendant would make a cycle",
                                        "Node: a node cannot be its own child", "Node: addChild with no child"}));
}

TEST_F(NodeTree, TheParentHoldsAReferenceThatRemovalGivesBack) {
    bool destroyed = false;
    RefPtr<Node> root(Node::create());
    JournalNode* child = JournalNode::create("c", &journal, &destroyed);
    root->addChild(child);
    AutoreleasePool::current().clear();  // only the parent holds it now
    ASSERT_FALSE(destroyed);
    // One reference is left, the parent's, now that the pool has given up its own.
    EXPECT_EQ(child->getReferenceCount(), 1u);

    // Drops the last reference, so the child is destroyed inside this call and the pointer must
    // not be followed afterwards.
    root->removeChild(child);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(NodeTree, RemovesByTagByNameAndAllAtOnce) {
    RefPtr<Node> root(Node::create());
    // These references keep the nodes valid after their removal, so that their parent can be
    // checked.
    RefPtr<Node> tagged(Node::create());
    RefPtr<Node> named(Node::create());
    RefPtr<Node> other(Node::create());
    root->addChild(tagged.get(), 0, 3);
    root->addChild(named.get(), 0, "n");
    root->addChild(other.get());

    root->removeChildByTag(3);
    EXPECT_EQ(tagged->getParent(), nullptr);
    root->removeChildByName("n");
    EXPECT_EQ(named->getParent(), nullptr);
    root->removeChildByTag(42);  // nothing of that tag: a log line and nothing else
    root->removeChildByName("none");
    EXPECT_EQ(root->getChildrenCount(), 1u);
    EXPECT_EQ(logLines, (std::vector<std::string>{"Node: no child with tag 42 to remove",
                                                  "Node: no child named \"none\" to remove"}));

    // Removal has cleared the parent link, which is why the same node can be added a second time.
    root->addChild(tagged.get());
    root->removeAllChildren();
    EXPECT_EQ(root->getChildrenCount(), 0u);
    EXPECT_EQ(tagged->getParent(), nullptr);
    EXPECT_EQ(other->getParent(), nullptr);

    // A node that is not a child of this one is left where it is.
    RefPtr<Node> elsewhere(Node::create());
    elsewhere->addChild(other.get());
    // Being asked to remove another node's child, root must compare parents first; otherwise the
    // link to elsewhere would be lost.
    root->removeChild(other.get());
    EXPECT_EQ(other->getParent(), elsewhere.get());
}

TEST_F(NodeTree, VisibleInTreeNeedsEveryAncestorVisible) {
    RefPtr<Node> root(Node::create());
    Node* middle = Node::create();
    Node* leaf = Node::create();
    root->addChild(middle);
    middle->addChild(leaf);
    // The answer depends on the visible flags alone: this tree was never put into a running scene.
    EXPECT_TRUE(leaf->isVisibleInTree());
    middle->setVisible(false);
    EXPECT_FALSE(leaf->isVisibleInTree());
    // Hiding an ancestor does not change the leaf's own flag, so showing middle again would bring
    // the leaf back.
    EXPECT_TRUE(leaf->isVisible());
}

TEST_F(NodeTree, CreateAnswersNullWhenTheCreationStepFails) {
    struct Failing : Layer {
        // Does the full layer set-up and then reports failure, so the failing object has already
        // been initialised.
        bool init() override { return Layer::init() && false; }
    };
    const std::size_t pooled = AutoreleasePool::current().size();
    EXPECT_EQ(createAutoreleased<Failing>(), nullptr);
    // Compared with the size before the call and not with zero, as the pool may hold other
    // objects. A failed creation must leave no entry behind.
    EXPECT_EQ(AutoreleasePool::current().size(), pooled);
}
