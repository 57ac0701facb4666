// The action manager: releasing finished actions, stopping by tag, and changes made from
// inside a running action.
#include <gtest/gtest.h>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/scene/Node.h"
#include "tests/engine/runtime/DirectorFixture.h"

using namespace engine;
using enginetest::JournalNode;
using ActionManagerTest = enginetest::DirectorFixture;

namespace {

// A one-second delay that notes its destruction.
class NotingDelay : public DelayTime {
public:
    // The flag belongs to the caller and must outlive the action, since the destructor writes
    // through the pointer.
    static NotingDelay* create(bool* destroyed) {
        auto* a = new NotingDelay();
        a->setDuration(1);
        a->destroyed_ = destroyed;
        // Hands the creating reference to the autorelease pool. The object then lives until the
        // pool is cleared and the last other holder lets go, which is what the tests below
        // observe.
        a->autorelease();
        return a;
    }
    ~NotingDelay() override { *destroyed_ = true; }

private:
    bool* destroyed_ = nullptr;
};

}  // namespace

TEST_F(ActionManagerTest, ReleasesAnActionOnceItIsDone) {
    RefPtr<Node> node(Node::create());
    bool destroyed = false;
    node->runAction(NotingDelay::create(&destroyed));
    // A frame is 0.025 s, so 39 frames make 0.975 s, just short of the one-second delay; the next
    // frame reaches 1 s and the action must be released within it.
    frames(39);
    EXPECT_FALSE(destroyed);
    frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, StopsOneActionByTagOrByPointerAndLeavesTheOthers) {
    RefPtr<Node> node(Node::create());
    bool a = false, b = false, c = false;
    Action* first = node->runAction(NotingDelay::create(&a));
    Action* second = NotingDelay::create(&b);
    second->setTag(5);
    node->runAction(second);
    node->runAction(NotingDelay::create(&c));
    // Drops the pool's references so that the manager holds the only ones. Without this the flags
    // would not turn true right at the stop calls below.
    AutoreleasePool::current().clear();
    EXPECT_EQ(node->getNumberOfRunningActions(), 3u);

    node->stopActionByTag(5);
    EXPECT_TRUE(b);
    // The raw pointer is still valid here because the manager keeps the action until this very
    // call.
    node->stopAction(first);
    EXPECT_TRUE(a);
    EXPECT_FALSE(c);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    node->stopAllActions();
    EXPECT_TRUE(c);
}

TEST_F(ActionManagerTest, StartingARunningActionAgainIsIgnored) {
    RefPtr<Node> node(Node::create());
    RefPtr<Node> other(Node::create());
    Action* move = node->runAction(MoveBy::create(1, Vec2(40, 0)));
    // The action already runs on the first node, so this call must neither move it to the other
    // node nor add it a second time; the target, the count and the log line each check that.
    other->runAction(move);
    EXPECT_EQ(other->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(move->getTarget(), node.get());
    EXPECT_EQ(logLines, (std::vector<std::string>{"ActionManager: the action is already running; not started again"}));
}

TEST_F(ActionManagerTest, ACallThatRemovesItsNodeFromTheTreeIsSafe) {
    bool destroyed = false;
    RefPtr<Node> root(Node::create());
    JournalNode* node = JournalNode::create("n", &journal, &destroyed);
    root->addChild(node);
    // The lambda captures a plain pointer, since a counted one would keep the node alive and hide
    // its release. The call takes the node out of its parent while the node's own sequence is
    // being stepped, with a move still to come.
    node->runAction(
        Sequence::create(CallFunc::create([node] { node->removeFromParent(); }), MoveBy::create(1, Vec2(10, 0))));
    frames(1);
    EXPECT_TRUE(destroyed);  // after the frame, with nothing left holding it
    EXPECT_EQ(root->getChildrenCount(), 0u);
}

TEST_F(ActionManagerTest, ACallThatStopsAllActionsOfItsNodeIsSafe) {
    RefPtr<Node> node(Node::create());
    node->runAction(MoveBy::create(1, Vec2(0, 100)));
    node->runAction(
        Sequence::create(CallFunc::create([&] { node->stopAllActions(); }), MoveBy::create(1, Vec2(100, 0))));
    // The first frame makes the call; the second would show any movement by an action that had
    // survived it. Only x is checked, because the other move runs along y and may have had time
    // before the call.
    frames(2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPositionX(), 0);  // the move after the call never started
}

TEST_F(ActionManagerTest, AnActionStartedFromACallRunsFromTheNextFrame) {
    RefPtr<Node> node(Node::create());
    // This adds an action to the manager while the manager is stepping the node's current one. The
    // call itself ends in that frame, so the one action counted afterwards is the new move.
    node->runAction(CallFunc::create([&] { node->runAction(MoveBy::create(0.1f, Vec2(100, 0))); }));
    frames(1);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    // One frame is 0.025 s of a 0.1 s move, a quarter of 100.
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
}

TEST_F(ActionManagerTest, ACallThatStopsAnotherNodesActionIsSafe) {
    RefPtr<Node> a(Node::create());
    RefPtr<Node> b(Node::create());
    bool destroyed = false;
    // The calling action is added before the one it stops; a later test uses the opposite order.
    a->runAction(CallFunc::create([&] { b->stopAllActions(); }));
    b->runAction(NotingDelay::create(&destroyed));
    frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
}

TEST_F(ActionManagerTest, AnActionStoppedByOneThatGoesOnIsReleasedAfterTheFrame) {
    // No action ends in this frame; the only one to release is the one stopped from the other.
    RefPtr<Node> a(Node::create());
    RefPtr<Node> b(Node::create());
    bool destroyed = false;
    b->runAction(NotingDelay::create(&destroyed));
    // The call is instant and the delay lasts 10 s, so after one frame the sequence is still in
    // its first round and the repeat keeps running.
    a->runAction(
        RepeatForever::create(Sequence::create(CallFunc::create([&] { b->stopAllActions(); }), DelayTime::create(10))));
    frames(1);
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(b->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(a->getNumberOfRunningActions(), 1u);
}

TEST_F(ActionManagerTest, RemovingEverythingReleasesTheActionsAndTheirNodes) {
    bool actionGone = false, nodeGone = false;
    JournalNode* node = JournalNode::create("n", &journal, &nodeGone);
    node->runAction(NotingDelay::create(&actionGone));
    // With the pool's references gone, the node survives only through its running action, which
    // the next line confirms.
    AutoreleasePool::current().clear();
    ASSERT_FALSE(nodeGone);
    // Both flags must turn true during this call, with no frame run afterwards: dropping the
    // action also drops the last hold on its node.
    director()->getActionManager()->removeAllActions();
    EXPECT_TRUE(actionGone);
    EXPECT_TRUE(nodeGone);
}

TEST_F(ActionManagerTest, ActionsKeepRunningWhenManyOthersAreStopped) {
    // Enough removals that the manager packs its list; the survivors must not notice.
    std::vector<RefPtr<Node>> nodes;
    for (int i = 0; i < 60; ++i) {
        nodes.emplace_back(Node::create());
        nodes.back()->runAction(MoveBy::create(0.1f, Vec2(100, 0)));
    }
    frames(1);
    for (int i = 0; i < 60; ++i) {
        // Stops 45 of the 60 actions and leaves every fourth one, so the survivors at 0, 4, 8 up
        // to 56 have gaps between them.
        if (i % 4 != 0) nodes[i]->stopAllActions();
    }
    frames(1);
    for (int i = 0; i < 60; ++i) {
        SCOPED_TRACE(i);
        // After the first frame every node was at 25. The survivors have had a second quarter of
        // the move and are at 50, while the stopped ones stay at 25.
        EXPECT_NEAR(nodes[i]->getPositionX(), i % 4 == 0 ? 50 : 25, 1e-3);
        EXPECT_EQ(nodes[i]->getNumberOfRunningActions(), i % 4 == 0 ? 1u : 0u);
    }
    nodes[0]->stopActionByTag(-1);  // actions are tagged -1 unless given a tag
    EXPECT_EQ(nodes[0]->getNumberOfRunningActions(), 0u);
    // Four frames in all make the full 0.1 s, so node 4 arrives at 100.
    frames(2);
    EXPECT_EQ(nodes[4]->getPositionX(), 100);
    EXPECT_NEAR(nodes[0]->getPositionX(), 50, 1e-3);  // stopped where it was
}
