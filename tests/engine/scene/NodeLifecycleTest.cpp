// Entering and leaving the running scene, clean-up, and changes to the tree during the walk.
#include <gtest/gtest.h>

#include "engine/action/Action.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/Scene.h"
#include "tests/engine/runtime/DirectorFixture.h"

using namespace engine;
using enginetest::DirectorFixture;
using enginetest::JournalNode;
using Journal = std::vector<std::string>;

// Runs a small scene through the director and checks which nodes enter, leave and are cleaned up,
// and in what order. Journal nodes append a line for each such event to the fixture's journal, and
// the tests compare that text. The usual path is to build the tree, run the scene, clear the
// journal and then change the tree, so that only the events of the change are compared. Other
// tests step frames to see whether timers and actions go on, or read a flag that a journal node
// sets when it is destroyed.
class NodeLifecycle : public DirectorFixture {
protected:
    // scene > a > (a1, a2), scene > b
    void buildTree() {
        scene = Scene::create();
        heldScene = scene;
        a = JournalNode::create("a", &journal);
        a1 = JournalNode::create("a1", &journal);
        a2 = JournalNode::create("a2", &journal);
        b = JournalNode::create("b", &journal);
        scene->addChild(a);
        a->addChild(a1);
        a->addChild(a2);
        scene->addChild(b);
    }
    Scene* scene = nullptr;
    RefPtr<Scene> heldScene;  // so that a test may clear the pool before running the scene
    // Plain pointers that own nothing: once the pool is cleared, only the tree keeps these nodes.
    // A test that looks at one after removing it from the tree must hold it or an ancestor.
    JournalNode *a = nullptr, *a1 = nullptr, *a2 = nullptr, *b = nullptr;
};

TEST_F(NodeLifecycle, EnteringRunsTheParentBeforeItsChildren) {
    buildTree();
    director()->runWithScene(scene);
    // The walk goes depth first, so the whole of a's subtree enters before b. The scene is not a
    // journal node and leaves no line.
    EXPECT_EQ(journal, (Journal{"enter a", "enter a1", "enter a2", "enter b"}));
    EXPECT_TRUE(a2->isRunning());
}

TEST_F(NodeLifecycle, LeavingRunsTheChildrenLastAddedFirstThenTheParent) {
    buildTree();
    director()->runWithScene(scene);
    journal.clear();
    // Without cleanup the journal gets exit lines only; with it, cleanup lines would follow.
    a->removeFromParentAndCleanup(false);
    EXPECT_EQ(journal, (Journal{"exit a2", "exit a1", "exit a"}));
    EXPECT_FALSE(a1->isRunning());
}

TEST_F(NodeLifecycle, AChildAddedToARunningNodeEntersAtOnceAndOtherwiseWaits) {
    buildTree();
    // Not part of any scene, so a child added here has a parent but does not enter yet.
    RefPtr<Node> detached(Node::create());
    JournalNode* waiting = JournalNode::create("waiting", &journal);
    detached->addChild(waiting);
    director()->runWithScene(scene);
    journal.clear();

    b->addChild(JournalNode::create("late", &journal));
    EXPECT_EQ(journal, (Journal{"enter late"}));
    EXPECT_FALSE(waiting->isRunning());

    journal.clear();
    scene->addChild(detached.get());
    // The whole subtree enters when its root joins the running scene; the plain root writes no
    // line, so only its child shows.
    EXPECT_EQ(journal, (Journal{"enter waiting"}));
}

TEST_F(NodeLifecycle, RemovalWithCleanupStopsTheSubtreesActionsAndTimers) {
    buildTree();
    director()->runWithScene(scene);
    // Holding a keeps a1 and a2 alive through it, so that they can still be questioned after the
    // removal.
    RefPtr<Node> keep(a);
    int ticks = 0;
    a1->schedule([&](float) { ++ticks; }, "tick", 0);
    a2->runAction(MoveBy::create(1, Vec2(100, 0)));
    a->removeFromParent();

    EXPECT_FALSE(a1->isScheduled("tick"));
    EXPECT_EQ(a2->getNumberOfRunningActions(), 0u);
    // A timer or action that had survived would show here: ticks would rise and a2 would move.
    frames(3);
    EXPECT_EQ(ticks, 0);
    EXPECT_EQ(a2->getPositionX(), 0);
    // Cleanup goes to the parent first and then to its children in adding order, which makes a2
    // the last line.
    EXPECT_EQ(journal.back(), "cleanup a2");
}

TEST_F(NodeLifecycle, RemovalWithoutCleanupKeepsActionsAndTimersRunning) {
    buildTree();
    director()->runWithScene(scene);
    RefPtr<Node> keep(a);
    int ticks = 0;
    a1->schedule([&](float) { ++ticks; }, "tick", 0);
    a2->runAction(MoveBy::create(1, Vec2(100, 0)));
    a->removeFromParentAndCleanup(false);

    frames(4);
    EXPECT_EQ(ticks, 4);  // timers run whether the node is on screen or not
    // The move covers 100 units in 1 s, so 10 units are 0.1 s, or four frames of 1/40 s. It went
    // on although the node had left the scene.
    EXPECT_FLOAT_EQ(a2->getPositionX(), 10);
}

TEST_F(NodeLifecycle, ADestroyedNodeLeavesNoTimerBehind) {
    bool destroyed = false;
    int ticks = 0;
    {
        RefPtr<Node> lonely(JournalNode::create("lonely", &journal, &destroyed));
        lonely->schedule([&](float) { ++ticks; }, "tick", 0);
        lonely->scheduleUpdate();
        // One timer, although the node has also asked for its per-frame update: that update is not
        // part of this count.
        EXPECT_EQ(director()->getScheduler()->getTimerCount(), 1u);
        // Takes away the pool's reference, so that the RefPtr is the last owner and the end of the
        // block destroys the node.
        AutoreleasePool::current().clear();
    }
    ASSERT_TRUE(destroyed);
    EXPECT_EQ(director()->getScheduler()->getTimerCount(), 0u);
    frames(2);
    EXPECT_EQ(ticks, 0);
}

TEST_F(NodeLifecycle, ANodeWithARunningActionLivesUntilTheActionEnds) {
    bool destroyed = false;
    JournalNode* node = JournalNode::create("moving", &journal, &destroyed);
    // Two frames long: still moving after the first, finished in the second, when its hold on the
    // node ends as well.
    node->runAction(MoveTo::create(2 * kFrame, Vec2(10, 10)));
    frames(1);  // the pool lets go of the node; the running action still holds it
    EXPECT_FALSE(destroyed);
    frames(1);
    // The flag is read and not the node, because the pointer is dangling by now.
    EXPECT_TRUE(destroyed);
}

TEST_F(NodeLifecycle, AChildThatRemovesASiblingWhileLeavingIsSafe) {
    buildTree();
    director()->runWithScene(scene);
    journal.clear();
    // The remover leaves first (it was added last) and takes a1, not yet visited, along.
    struct SiblingRemover : Node {
        // Set only after construction, so onExit checks for null before using it.
        Node* victim = nullptr;
        void onExit() override {
            Node::onExit();
            if (victim) victim->removeFromParent();
        }
    };
    auto* remover = new SiblingRemover();
    remover->autorelease();
    remover->victim = a1;
    a->addChild(remover);
    AutoreleasePool::current().clear();  // a1 and the remover are held by the tree alone

    a->removeFromParent();
    // The remover, a plain node, leaves without a line and takes a1 out with its own exit and
    // cleanup. Nothing else holds a1, so it is gone while a is still walking its children; the
    // walk must go on to a2 without touching it. The final cleanup then meets only a and a2.
    EXPECT_EQ(journal, (Journal{"exit a1", "cleanup a1", "exit a2", "exit a", "cleanup a", "cleanup a2"}));
}

TEST_F(NodeLifecycle, ANodeThatRemovesItselfWhileEnteringIsSafe) {
    struct SelfRemover : Node {
        void onEnter() override {
            Node::onEnter();
            // The node drops out of its parent while its own onEnter is still on the stack and the
            // parent is walking its children.
            removeFromParent();
        }
    };
    buildTree();
    auto* quitter = new SelfRemover();
    quitter->autorelease();
    a->addChild(quitter);
    // Leaves the tree as the quitter's only owner, so its removal gives up the last lasting
    // reference. The scene itself survives through heldScene.
    AutoreleasePool::current().clear();
    director()->runWithScene(scene);
    // Entering goes on to b after the removal, and a keeps its two journal children.
    EXPECT_EQ(journal, (Journal{"enter a", "enter a1", "enter a2", "enter b"}));
    EXPECT_EQ(a->getChildrenCount(), 2u);
}

TEST_F(NodeLifecycle, RemovingAllChildrenLeavesLastAddedFirst) {
    buildTree();
    director()->runWithScene(scene);
    journal.clear();
    a->removeAllChildrenWithCleanup(false);
    EXPECT_EQ(journal, (Journal{"exit a2", "exit a1"}));
    // Only the children leave; the node that was emptied stays in the running scene.
    EXPECT_TRUE(a->isRunning());
}
