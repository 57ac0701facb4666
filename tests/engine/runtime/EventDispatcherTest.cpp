// Touches and keys reach listeners in the order the scene is drawn, top first, and changes made
// by handlers in the middle of a dispatch are safe.
#include <functional>
#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/runtime/Event.h"
#include "engine/scene/Node.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

// Drives touches and keys through the scene's dispatcher by hand and checks who is asked, in which
// order, and who hears the rest of a touch. The helpers hang nodes in the scene and put listeners
// on them that write to one journal; a test then dispatches events and compares the journal with
// the expected lines. A touch begins under an id, the began handler answers whether it claims it,
// and moves, end or cancellation under that id go to the claimers. Later tests change listeners or
// nodes from inside handlers or between phases, then count references to check who holds a
// listener.
class EventDispatcherTest : public uitest::UiFixture {
protected:
    // The returned pointer is borrowed: the parent holds the node, so a test that takes the node
    // out of the scene and still needs it must hold a RefPtr of its own. With equal z the order of
    // adding decides which sibling is on top.
    Node* addNode(Node* parent, const std::string& name, int z = 0) {
        Node* node = Node::create();
        node->setName(name);
        parent->addChild(node, z);
        return node;
    }

    // A touch listener on the node that writes "<who>:<phase>" to the journal.
    EventListenerTouchOneByOne* listenTouches(Node* node, const std::string& who, bool claims, bool swallow) {
        auto* l = EventListenerTouchOneByOne::create();
        l->setSwallowTouches(swallow);
        // The name is captured by value because the handler runs after this helper has returned.
        // The returned flag is the claim: with false the listener hears began and nothing more of
        // that touch. The location is ignored, so a listener answers wherever the touch lands.
        l->onTouchBegan = [this, who, claims](Touch*, Event*) {
            journal.push_back(who + ":began");
            return claims;
        };
        l->onTouchMoved = [this, who](Touch*, Event*) { journal.push_back(who + ":moved"); };
        l->onTouchEnded = [this, who](Touch*, Event*) { journal.push_back(who + ":ended"); };
        l->onTouchCancelled = [this, who](Touch*, Event*) { journal.push_back(who + ":cancelled"); };
        // The node gives the listener its place in the order. The dispatcher takes a reference
        // here, so the pointer handed back stays usable while the listener is registered.
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    // Key handlers return nothing, so unlike a touch a key cannot be claimed. The code is written
    // as its number, which ties the expected strings to the enum's values: KEY_BACK reads as 6 and
    // KEY_ENTER as 35.
    EventListenerKeyboard* listenKeys(Node* node, const std::string& who) {
        auto* l = EventListenerKeyboard::create();
        l->onKeyPressed = [this, who](KeyCode code, Event*) {
            journal.push_back(who + ":pressed " + std::to_string(static_cast<int>(code)));
        };
        l->onKeyReleased = [this, who](KeyCode code, Event*) {
            journal.push_back(who + ":released " + std::to_string(static_cast<int>(code)));
        };
        dispatcher().addEventListenerWithSceneGraphPriority(l, node);
        return l;
    }

    // Shared by the handlers of a test in call order. A test with two rounds clears it in between,
    // or the second comparison would still see the first round's lines.
    std::vector<std::string> journal;
};

using Strings = std::vector<std::string>;

// One scene layout and the order it must give. The add function is passed in, so the table's
// lambdas need no access to the fixture and the test can note each name as it is added.
struct OrderCase {
    const char* what;
    // Builds nodes under the scene, each named; a declining listener goes on every node.
    std::function<void(Scene*, std::function<Node*(Node*, const std::string&, int)>)> build;
    Strings expected;  // the order in which the nodes are asked
};

// All listeners decline and none swallows, so one began travels down through the whole scene and
// the journal holds the full order.
TEST_F(EventDispatcherTest, AsksTheListenerOfTheNodeDrawnOnTopFirst) {
    const std::vector<OrderCase> cases = {
        {"later sibling is drawn over an earlier one",
         [](Scene* s, auto add) {
             add(s, "a", 0);
             add(s, "b", 0);
         },
         {"b", "a"}},
        {"higher z-order wins over order of adding",
         [](Scene* s, auto add) {
             add(s, "high", 3);
             add(s, "low", 1);
         },
         {"high", "low"}},
        {"a child is drawn over its parent",
         [](Scene* s, auto add) { add(add(s, "parent", 0), "child", 0); },
         {"child", "parent"}},
        {"a child with negative z-order is drawn under its parent",
         [](Scene* s, auto add) { add(add(s, "parent", 0), "under", -1); },
         {"parent", "under"}},
        {"a whole subtree stays under the sibling drawn after it",
         [](Scene* s, auto add) {
             // Z-order is compared between siblings alone: firstChild's 10 lifts it over first but
             // not over second. Drawn order is first, firstChild, second, and asking runs
             // backwards through it.
             Node* first = add(s, "first", 0);
             add(first, "firstChild", 10);
             add(s, "second", 0);
         },
         {"second", "firstChild", "first"}},
        {"negative children, parent, then the rest",
         [](Scene* s, auto add) {
             // Drawn order is deep (-2), shallow (-1), p itself, above (1). The children are added
             // in another order, so adding order cannot produce the expected result.
             Node* p = add(s, "p", 0);
             add(p, "above", 1);
             add(p, "deep", -2);
             add(p, "shallow", -1);
         },
         {"above", "p", "shallow", "deep"}},
        {"children out of order at two depths and in two siblings of one depth",
         [](Scene* s, auto add) {
             // x (2) is added before y (1), and in both the child with 1 before the child with -1,
             // so both depths need sorting. Drawn order is y2, y, y1, x2, x, x1; reversed, it is
             // the expected list.
             Node* x = add(s, "x", 2);
             add(x, "x1", 1);
             add(x, "x2", -1);
             Node* y = add(s, "y", 1);
             add(y, "y1", 1);
             add(y, "y2", -1);
         },
         {"x1", "x", "x2", "y1", "y", "y2"}},
    };
    for (const OrderCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Nodes and listeners of the previous case must both go, or they would be asked along with
        // the new ones and their lines would land in this case's journal.
        scene->removeAllChildren();
        dispatcher().removeAllEventListeners();
        journal.clear();
        Strings names;
        c.build(scene, [&](Node* parent, const std::string& name, int z) {
            Node* n = addNode(parent, name, z);
            names.push_back(name);
            return n;
        });
        // Listeners are registered in the order the nodes were added. Some cases expect that order
        // (high, low) and others its reverse (b, a), so neither registration order nor its reverse
        // can pass the whole table.
        for (const std::string& name : names) {
            // Direct children are found by the first lookup, deeper ones such as firstChild by the
            // second. The name is the sole link from node to listener here, so names within a case
            // must be unique.
            Node* n = scene->getChildByName(name) ? scene->getChildByName(name) : scene->findDescendantByName(name);
            listenTouches(n, name, false, false);
        }
        dispatcher().dispatchTouchBegan(0, {1, 1});
        Strings asked;
        // Cuts "x1:began" down to "x1". A node name containing a colon would be cut short.
        for (const std::string& line : journal) asked.push_back(line.substr(0, line.find(':')));
        EXPECT_EQ(asked, c.expected);
        // Closes touch 0, so the next case can begin the same id without an open touch in the way.
        dispatcher().dispatchTouchEnded(0, {1, 1});
    }
}

// On one node the earlier listener comes first, the opposite of two siblings with equal z-order,
// where the later one does. Both decline, so the second gets its turn.
TEST_F(EventDispatcherTest, ListenersOfOneNodeAreAskedInOrderOfAdding) {
    Node* n = addNode(scene, "n");
    listenTouches(n, "first", false, false);
    listenTouches(n, "second", false, false);
    dispatcher().dispatchTouchBegan(0, {0, 0});
    EXPECT_EQ(journal, (Strings{"first:began", "second:began"}));
}

// The lower listener would claim the touch if it were asked, so its absence from the journal is
// due to the swallowing above it. It gets no moves or end either, since it holds no claim.
TEST_F(EventDispatcherTest, ASwallowedClaimIsNotOfferedToTheListenersBelow) {
    listenTouches(addNode(scene, "below"), "below", true, false);
    listenTouches(addNode(scene, "top"), "top", true, true);
    dispatcher().dispatchTouchBegan(0, {0, 0});
    dispatcher().dispatchTouchMoved(0, {5, 0});
    dispatcher().dispatchTouchEnded(0, {5, 0});
    EXPECT_EQ(journal, (Strings{"top:began", "top:moved", "top:ended"}));
}

// The middle listener is asked but declines, so it drops out after began while the claimers on
// both sides of it go on. Moves and ends keep the top-first order among the claimers.
TEST_F(EventDispatcherTest, ClaimsThatDoNotSwallowLetSeveralListenersFollowTheTouch) {
    listenTouches(addNode(scene, "below"), "below", true, false);
    listenTouches(addNode(scene, "middle"), "middle", false, false);
    listenTouches(addNode(scene, "top"), "top", true, false);
    dispatcher().dispatchTouchBegan(0, {0, 0});
    dispatcher().dispatchTouchMoved(0, {5, 0});
    dispatcher().dispatchTouchEnded(0, {5, 0});
    EXPECT_EQ(journal, (Strings{"top:began", "middle:began", "below:began", "top:moved", "below:moved", "top:ended",
                                "below:ended"}));
}

TEST_F(EventDispatcherTest, ADeclinedTouchSendsNoMovesOrEndAndAClaimIsNotKeptAfterTheEnd) {
    listenTouches(addNode(scene, "n"), "n", false, false);
    dispatcher().dispatchTouchBegan(0, {0, 0});
    dispatcher().dispatchTouchMoved(0, {1, 0});
    dispatcher().dispatchTouchEnded(0, {1, 0});
    EXPECT_EQ(journal, (Strings{"n:began"}));

    journal.clear();
    // The declining listener from the first half is still registered. The claimer sits on a later
    // sibling and swallows, which keeps "n:began" out of the second journal.
    listenTouches(addNode(scene, "claimer"), "claimer", true, true);
    dispatcher().dispatchTouchBegan(3, {0, 0});
    dispatcher().dispatchTouchEnded(3, {0, 0});
    // Touch 3 has already ended, so this move and the end after it have no claimer left to go to.
    dispatcher().dispatchTouchMoved(3, {1, 1});
    dispatcher().dispatchTouchEnded(3, {1, 1});
    EXPECT_EQ(journal, (Strings{"claimer:began", "claimer:ended"}));
}

TEST_F(EventDispatcherTest, ACancelledTouchReachesTheClaimersAsACancellation) {
    listenTouches(addNode(scene, "n"), "n", true, true);
    dispatcher().dispatchTouchBegan(0, {0, 0});
    dispatcher().dispatchTouchCancelled(0, {0, 0});
    EXPECT_EQ(journal, (Strings{"n:began", "n:cancelled"}));
}

TEST_F(EventDispatcherTest, TouchesWithDifferentIdsAreFollowedSeparately) {
    Node* left = addNode(scene, "left");
    Node* right = addNode(scene, "right");
    auto* l = EventListenerTouchOneByOne::create();
    l->onTouchBegan = [&](Touch* t, Event*) {
        journal.push_back("began " + std::to_string(t->getId()));
        return true;
    };
    l->onTouchEnded = [&](Touch* t, Event*) { journal.push_back("ended " + std::to_string(t->getId())); };
    // Swallowing hides a touch from the listeners below, not a second touch from the same
    // listener. Claims go by id, so touch 2 can end before touch 1 though it began later.
    l->setSwallowTouches(true);
    dispatcher().addEventListenerWithSceneGraphPriority(l, left);
    (void)right;
    dispatcher().dispatchTouchBegan(1, {0, 0});
    dispatcher().dispatchTouchBegan(2, {0, 0});
    dispatcher().dispatchTouchEnded(2, {0, 0});
    dispatcher().dispatchTouchEnded(1, {0, 0});
    EXPECT_EQ(journal, (Strings{"began 1", "began 2", "ended 2", "ended 1"}));
}

TEST_F(EventDispatcherTest, ANewTouchWithTheIdOfAnOpenOneCancelsTheOpenOne) {
    listenTouches(addNode(scene, "n"), "n", true, true);
    dispatcher().dispatchTouchBegan(0, {0, 0});
    // The first touch 0 is still open. Its claimer is told of the cancellation before it is
    // offered the new touch, so the end that follows belongs to the second one.
    dispatcher().dispatchTouchBegan(0, {4, 4});
    dispatcher().dispatchTouchEnded(0, {4, 4});
    EXPECT_EQ(journal, (Strings{"n:began", "n:cancelled", "n:began", "n:ended"}));
}

TEST_F(EventDispatcherTest, HandlersSeeTheStartPreviousAndCurrentLocations) {
    Node* n = addNode(scene, "n");
    std::vector<std::vector<Vec2>> seen;  // start, previous, location per phase
    auto* l = EventListenerTouchOneByOne::create();
    // Copies the three points at the moment of the call, since previous and current change from
    // phase to phase. At began all three are equal; afterwards previous is the location of the
    // phase before, so the move to {30, 5} reports {15, 25}.
    auto record = [&](Touch* t) {
        seen.push_back({t->getStartLocation(), t->getPreviousLocation(), t->getLocation()});
    };
    l->onTouchBegan = [&](Touch* t, Event*) {
        record(t);
        return true;
    };
    l->onTouchMoved = [&](Touch* t, Event*) { record(t); };
    l->onTouchEnded = [&](Touch* t, Event*) { record(t); };
    dispatcher().addEventListenerWithSceneGraphPriority(l, n);
    dispatcher().dispatchTouchBegan(0, {10, 20});
    dispatcher().dispatchTouchMoved(0, {15, 25});
    dispatcher().dispatchTouchMoved(0, {30, 5});
    dispatcher().dispatchTouchEnded(0, {31, 6});
    const std::vector<std::vector<Vec2>> expected = {
        {{10, 20}, {10, 20}, {10, 20}},
        {{10, 20}, {10, 20}, {15, 25}},
        {{10, 20}, {15, 25}, {30, 5}},
        {{10, 20}, {30, 5}, {31, 6}},
    };
    // This has to stop the test on a mismatch: the loop below indexes seen by the expected size
    // and would read past its end if a phase were missing.
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        for (std::size_t k = 0; k < 3; ++k) EXPECT_EQ(seen[i][k], expected[i][k]) << "phase " << i << " point " << k;
}

TEST_F(EventDispatcherTest, AListenerWhoseNodeIsNotInTheRunningSceneGetsNothing) {
    // Two ways of being out of the scene: this node never entered it, while gone was in it and
    // left. The RefPtrs keep both alive, so the silence comes from their place and not from their
    // destruction.
    RefPtr<Node> outside(Node::create());
    listenTouches(outside.get(), "outside", true, false);
    listenKeys(outside.get(), "outside");
    Node* gone = addNode(scene, "gone");
    listenTouches(gone, "gone", true, false);
    listenKeys(gone, "gone");
    RefPtr<Node> keep(gone);
    gone->removeFromParent();

    dispatcher().dispatchTouchBegan(0, {0, 0});
    dispatcher().dispatchTouchEnded(0, {0, 0});
    dispatcher().dispatchKey(KeyCode::KEY_BACK, false);
    // The message after << is evaluated just when the check fails, so front() is not called on an
    // empty journal.
    EXPECT_TRUE(journal.empty()) << journal.front();
    EXPECT_EQ(dispatcher().getListenerCount(), 4u);  // still registered, only silent
}

TEST_F(EventDispatcherTest, AnInvisibleNodeIsStillAskedSinceVisibilityIsTheListenersOwnBusiness) {
    Node* hidden = addNode(scene, "hidden");
    hidden->setVisible(false);
    listenTouches(addNode(hidden, "inside"), "inside", false, false);
    listenKeys(hidden, "hidden");
    dispatcher().dispatchTouchBegan(0, {0, 0});
    dispatcher().dispatchKey(KeyCode::KEY_ENTER, true);
    EXPECT_EQ(journal, (Strings{"inside:began", "hidden:pressed 35"}));
}

// The later sibling "under" is drawn on top and asked first. It declines, so the touch would go on
// to "off", and only its being disabled keeps "off:began" out of the journal.
TEST_F(EventDispatcherTest, ADisabledListenerIsSkipped) {
    auto* off = listenTouches(addNode(scene, "off"), "off", true, true);
    off->setEnabled(false);
    listenTouches(addNode(scene, "under"), "under", false, false);
    auto* keysOff = listenKeys(addNode(scene, "k"), "k");
    keysOff->setEnabled(false);
    dispatcher().dispatchTouchBegan(0, {0, 0});
    dispatcher().dispatchKey(KeyCode::KEY_BACK, true);
    EXPECT_EQ(journal, (Strings{"under:began"}));
}

// A key passes from upper to lower without being used up. The touch listener on the topmost node
// claims and swallows touches, yet it neither hears keys nor holds them back.
TEST_F(EventDispatcherTest, EveryKeyboardListenerInTheSceneHearsKeysTopFirst) {
    Node* lower = addNode(scene, "lower");
    listenKeys(lower, "lower");
    listenKeys(addNode(lower, "upper"), "upper");
    listenTouches(addNode(scene, "touchOnly"), "touchOnly", true, true);
    dispatcher().dispatchKey(KeyCode::KEY_BACK, true);
    dispatcher().dispatchKey(KeyCode::KEY_BACK, false);
    EXPECT_EQ(journal, (Strings{"upper:pressed 6", "lower:pressed 6", "upper:released 6", "lower:released 6"}));
}

TEST_F(EventDispatcherTest, AHandlerThatStopsPropagationEndsTheDispatch) {
    listenKeys(addNode(scene, "lower"), "lower");
    auto* top = EventListenerKeyboard::create();
    top->onKeyReleased = [&](KeyCode, Event* e) {
        journal.push_back("top");
        e->stopPropagation();
    };
    dispatcher().addEventListenerWithSceneGraphPriority(top, addNode(scene, "top"));
    dispatcher().dispatchKey(KeyCode::KEY_MENU, false);
    EXPECT_EQ(journal, (Strings{"top"}));
}

// The top handler declines, so the touch would otherwise go on to the lower listener, which was
// registered when the dispatch began. The removal therefore has to take effect within the same
// dispatch.
TEST_F(EventDispatcherTest, AListenerRemovedByAHandlerAboveItIsNotAsked) {
    auto* lower = listenTouches(addNode(scene, "lower"), "lower", true, false);
    auto* top = EventListenerTouchOneByOne::create();
    top->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("top:began");
        dispatcher().removeEventListener(lower);
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(top, addNode(scene, "top"));
    dispatcher().dispatchTouchBegan(0, {0, 0});
    EXPECT_EQ(journal, (Strings{"top:began"}));
    EXPECT_EQ(dispatcher().getListenerCount(), 1u);
}

TEST_F(EventDispatcherTest, AListenerCanRemoveItselfFromItsOwnHandler) {
    Node* n = addNode(scene, "n");
    auto* self = EventListenerTouchOneByOne::create();
    // The captured string lives in the listener's own function; it must survive the removal.
    const std::string who = "a name long enough to live on the heap, not in the small buffer";
    // self is captured as a raw pointer, which adds no reference; a counted one would make the
    // listener hold itself and hide the case being tested.
    self->onTouchBegan = [this, who, self](Touch*, Event*) {
        dispatcher().removeEventListener(self);
        // Reads the captured string after the dispatcher has let go of the listener. Returning
        // true afterwards must not leave a claim behind: the touch's end adds nothing to the
        // journal.
        journal.push_back(who);
        return true;
    };
    self->onTouchEnded = [this](Touch*, Event*) { journal.push_back("ended after removal"); };
    dispatcher().addEventListenerWithSceneGraphPriority(self, n);
    AutoreleasePool::current().clear();  // the dispatcher's reference is the only one now
    dispatcher().dispatchTouchBegan(0, {0, 0});
    dispatcher().dispatchTouchEnded(0, {0, 0});
    EXPECT_EQ(journal, (Strings{who}));
    EXPECT_EQ(dispatcher().getListenerCount(), 0u);
}

TEST_F(EventDispatcherTest, ANodeRemovedByAHandlerAboveItGetsNothingMore) {
    Node* victim = addNode(scene, "victim");
    listenTouches(victim, "victim", true, false);
    listenKeys(victim, "victim");
    auto* top = EventListenerTouchOneByOne::create();
    top->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("top:began");
        victim->removeFromParent();  // the last reference: the node goes
        return false;
    };
    auto* topKeys = EventListenerKeyboard::create();
    topKeys->onKeyPressed = [&](KeyCode, Event*) { journal.push_back("top:pressed"); };
    Node* topNode = addNode(scene, "top");
    dispatcher().addEventListenerWithSceneGraphPriority(top, topNode);
    dispatcher().addEventListenerWithSceneGraphPriority(topKeys, topNode);
    // Drops the pool's references, so the scene's reference to the victim is the last one and the
    // removal in the handler really destroys the node in the middle of the dispatch.
    AutoreleasePool::current().clear();
    dispatcher().dispatchTouchBegan(0, {0, 0});
    dispatcher().dispatchKey(KeyCode::KEY_P, true);
    EXPECT_EQ(journal, (Strings{"top:began", "top:pressed"}));
    // Looks the node up by name because the victim pointer dangles by now.
    EXPECT_EQ(scene->getChildByName("victim"), nullptr);
}

TEST_F(EventDispatcherTest, AClaimerWhoseNodeLeavesDuringTheTouchGetsNoMovesOrEnd) {
    Node* n = addNode(scene, "n");
    listenTouches(n, "n", true, true);
    // Keeps the node alive after it leaves, so the missing move and end are due to its leaving the
    // scene.
    RefPtr<Node> keep(n);
    dispatcher().dispatchTouchBegan(0, {0, 0});
    n->removeFromParent();
    dispatcher().dispatchTouchMoved(0, {1, 1});
    dispatcher().dispatchTouchEnded(0, {1, 1});
    EXPECT_EQ(journal, (Strings{"n:began"}));
}

TEST_F(EventDispatcherTest, AClaimerRemovedDuringTheTouchGetsNoEnd) {
    auto* l = listenTouches(addNode(scene, "n"), "n", true, true);
    dispatcher().dispatchTouchBegan(0, {0, 0});
    dispatcher().removeEventListener(l);
    dispatcher().dispatchTouchEnded(0, {1, 1});
    EXPECT_EQ(journal, (Strings{"n:began"}));
}

TEST_F(EventDispatcherTest, AListenerAddedByAHandlerWaitsForTheNextTouch) {
    Node* n = addNode(scene, "n");
    bool added = false;
    auto* adder = EventListenerTouchOneByOne::create();
    adder->onTouchBegan = [&](Touch*, Event*) {
        journal.push_back("adder:began");
        // Adds the late listener on the first touch alone; a second one would put another
        // "late:began" in the journal. Its node lies above the adder's, so it comes first on the
        // next touch.
        if (!added) {
            added = true;
            listenTouches(addNode(scene, "late"), "late", false, false);
        }
        return false;
    };
    dispatcher().addEventListenerWithSceneGraphPriority(adder, n);
    dispatcher().dispatchTouchBegan(0, {0, 0});
    dispatcher().dispatchTouchEnded(0, {0, 0});
    EXPECT_EQ(journal, (Strings{"adder:began"}));
    journal.clear();
    dispatcher().dispatchTouchBegan(0, {0, 0});
    EXPECT_EQ(journal, (Strings{"late:began", "adder:began"}));
}

TEST_F(EventDispatcherTest, RemovingTheListenersOfANodeLeavesTheOthers) {
    Node* a = addNode(scene, "a");
    Node* b = addNode(scene, "b");
    listenTouches(a, "a", false, false);
    listenKeys(a, "a");
    listenTouches(b, "b", false, false);
    // One call takes both the touch and the key listener of a, bringing three listeners down to
    // one. The key dispatched below then finds nobody, as b listens to touches alone.
    dispatcher().removeEventListenersForTarget(a);
    EXPECT_EQ(dispatcher().getListenerCount(), 1u);
    dispatcher().dispatchTouchBegan(0, {0, 0});
    dispatcher().dispatchKey(KeyCode::KEY_BACK, true);
    EXPECT_EQ(journal, (Strings{"b:began"}));
}

TEST_F(EventDispatcherTest, AListenerIsHeldWhileRegisteredAndLetGoWhenRemoved) {
    Node* n = addNode(scene, "n");
    RefPtr<EventListenerKeyboard> mine(EventListenerKeyboard::create());
    // Lets the pool's reference go before the baseline is read, so the later changes in the count
    // are the dispatcher's own.
    AutoreleasePool::current().clear();
    const unsigned alone = mine->getReferenceCount();
    dispatcher().addEventListenerWithSceneGraphPriority(mine.get(), n);
    EXPECT_EQ(mine->getReferenceCount(), alone + 1);
    dispatcher().addEventListenerWithSceneGraphPriority(mine.get(), n);  // twice is once
    EXPECT_EQ(mine->getReferenceCount(), alone + 1);
    EXPECT_EQ(dispatcher().getListenerCount(), 1u);
    EXPECT_EQ(mine->getAssociatedNode(), n);
    dispatcher().removeEventListener(mine.get());
    EXPECT_EQ(mine->getReferenceCount(), alone);
}

TEST_F(EventDispatcherTest, ADispatcherLetsGoOfItsListenersAndClaimsWhenItGoes) {
    Node* n = addNode(scene, "n");
    RefPtr<EventListenerTouchOneByOne> mine(EventListenerTouchOneByOne::create());
    mine->onTouchBegan = [](Touch*, Event*) { return true; };
    AutoreleasePool::current().clear();
    const unsigned alone = mine->getReferenceCount();
    {
        // A dispatcher of its own, destroyed at the end of the block while the listener lives on
        // in mine, so the count can be read afterwards.
        EventDispatcher own;
        own.addEventListenerWithSceneGraphPriority(mine.get(), n);
        own.dispatchTouchBegan(0, {0, 0});  // claimed and never ended
        // Asks for more than the baseline rather than exactly one more, which leaves room for an
        // open claim to hold a reference too. After the block the count must be back at the
        // baseline.
        EXPECT_GT(mine->getReferenceCount(), alone);
    }
    EXPECT_EQ(mine->getReferenceCount(), alone);
}

}  // namespace
