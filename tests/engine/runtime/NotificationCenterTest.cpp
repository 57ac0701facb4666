// Named notifications reach their observers in order of adding, and observers may come and go
// while a notification is being posted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/runtime/NotificationCenter.h"
#include "engine/scene/Node.h"

using namespace engine;

namespace {

using Strings = std::vector<std::string>;

// Handlers append to `heard`, so comparing that one list checks both who was called and in what
// order.
class NotificationCenterTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The center is shared by the tests of this fixture, and the handlers refer to the fixture
        // and to locals of the test body. They must be gone before the next test posts, or it
        // would call into objects that no longer exist.
        center.clear();
        AutoreleasePool::current().clear();
    }
    NotificationCenter& center = NotificationCenter::getInstance();
    Strings heard;
    // Distinct addresses to stand for observers.
    int a = 0, b = 0, c = 0;
};

TEST_F(NotificationCenterTest, ObserversOfTheNameAreCalledInOrderOfAddingWithTheSender) {
    RefPtr<Node> sender(Node::create());
    std::vector<Ref*> senders;
    // b is added before a on purpose: the expected order b, a can then come only from the order of
    // adding, not from sorting the targets by address.
    center.addObserver(&b, "languageHasChanged", [&](Ref* s) {
        heard.push_back("b");
        senders.push_back(s);
    });
    center.addObserver(&a, "other", [&](Ref*) { heard.push_back("a other"); });
    center.addObserver(&a, "languageHasChanged", [&](Ref* s) {
        heard.push_back("a");
        senders.push_back(s);
    });
    center.postNotification("languageHasChanged", sender.get());
    EXPECT_EQ(heard, (Strings{"b", "a"}));
    EXPECT_EQ(senders, (std::vector<Ref*>{sender.get(), sender.get()}));
    heard.clear();
    center.postNotification("nobody listens");
    EXPECT_TRUE(heard.empty());
}

TEST_F(NotificationCenterTest, RemovingOneObserverKeepsTheTargetsOtherNamesAndOtherTargets) {
    center.addObserver(&a, "x", [&](Ref*) { heard.push_back("a x"); });
    center.addObserver(&a, "y", [&](Ref*) { heard.push_back("a y"); });
    center.addObserver(&b, "x", [&](Ref*) { heard.push_back("b x"); });
    // Removal matches the pair of target and name. Of the three observers only (&a, "x") goes, so
    // "x" still reaches b and "y" still reaches a.
    center.removeObserver(&a, "x");
    EXPECT_EQ(center.getObserverCount(), 2u);
    center.postNotification("x");
    center.postNotification("y");
    EXPECT_EQ(heard, (Strings{"b x", "a y"}));
}

TEST_F(NotificationCenterTest, RemovingAllObserversOfATargetSilencesOnlyThatTarget) {
    center.addObserver(&a, "x", [&](Ref*) { heard.push_back("a x"); });
    center.addObserver(&a, "y", [&](Ref*) { heard.push_back("a y"); });
    center.addObserver(&b, "y", [&](Ref*) { heard.push_back("b y"); });
    // Both names of a go in one call; b shares the name "y" with it and must still be heard.
    center.removeAllObservers(&a);
    center.postNotification("x");
    center.postNotification("y");
    EXPECT_EQ(heard, (Strings{"b y"}));
    EXPECT_EQ(center.getObserverCount(), 1u);
}

TEST_F(NotificationCenterTest, AddingTheSameTargetAndNameTwiceCallsItOnce) {
    center.addObserver(&a, "x", [&](Ref*) { heard.push_back("first"); });
    // The second add of the same pair is ignored and does not replace the handler, so "first" is
    // what the post records.
    center.addObserver(&a, "x", [&](Ref*) { heard.push_back("second"); });
    center.postNotification("x");
    EXPECT_EQ(heard, (Strings{"first"}));
}

TEST_F(NotificationCenterTest, AnObserverRemovedDuringAPostIsNotCalledAfterwards) {
    center.addObserver(&a, "x", [&](Ref*) {
        heard.push_back("a");
        // b stands behind a in the list and has not been reached yet, so the running post must
        // skip it and still go on to c. In the second post b is already gone, and removing it
        // again changes nothing.
        center.removeObserver(&b, "x");
    });
    center.addObserver(&b, "x", [&](Ref*) { heard.push_back("b"); });
    center.addObserver(&c, "x", [&](Ref*) { heard.push_back("c"); });
    center.postNotification("x");
    center.postNotification("x");
    EXPECT_EQ(heard, (Strings{"a", "c", "a", "c"}));
}

TEST_F(NotificationCenterTest, AnObserverCanRemoveItselfAndOthersWhileItRuns) {
    // The captured text lives in the handler being run; it must outlive the removal.
    const std::string word = "a word long enough to be kept on the heap by the string";
    center.addObserver(&a, "x", [&, word](Ref*) {
        center.removeAllObservers(&a);
        // c is still waiting for its turn in this post, so it is never heard. With a gone as well,
        // the second post finds nobody and the count ends at 0.
        center.removeAllObservers(&c);
        heard.push_back(word);
    });
    center.addObserver(&c, "x", [&](Ref*) { heard.push_back("c"); });
    center.postNotification("x");
    center.postNotification("x");
    EXPECT_EQ(heard, (Strings{word}));
    EXPECT_EQ(center.getObserverCount(), 0u);
}

TEST_F(NotificationCenterTest, AnObserverAddedDuringAPostHearsTheNextOne) {
    int others[64] = {};
    center.addObserver(&a, "x", [&](Ref*) {
        heard.push_back("a");
        // Enough additions to make the list grow while it is being walked.
        for (int& other : others) center.addObserver(&other, "x", [](Ref*) {});
        // b joins behind a while the post is running. That post stops at the observers it began
        // with, so b is first heard in the next one.
        center.addObserver(&b, "x", [&](Ref*) { heard.push_back("b"); });
    });
    center.postNotification("x");
    EXPECT_EQ(heard, (Strings{"a"}));
    // Without this, the second post would run a's handler again, which would record another "a"
    // and repeat all 65 additions.
    center.removeAllObservers(&a);
    center.postNotification("x");
    EXPECT_EQ(heard, (Strings{"a", "b"}));
}

TEST_F(NotificationCenterTest, APostFromInsideAPostReachesTheObserversOfTheInnerName) {
    center.addObserver(&a, "outer", [&](Ref*) {
        heard.push_back("outer");
        center.postNotification("inner");
    });
    center.addObserver(&b, "inner", [&](Ref*) {
        heard.push_back("inner");
        // The inner observer removes itself while two posts are open, the outer one and its own.
        // The second outer post therefore finds nobody under "inner", which gives outer, inner,
        // outer.
        center.removeObserver(&b, "inner");
    });
    center.postNotification("outer");
    center.postNotification("outer");
    EXPECT_EQ(heard, (Strings{"outer", "inner", "outer"}));
}

TEST_F(NotificationCenterTest, ClearingForgetsEveryObserver) {
    // Two targets under two names show that clearing is limited neither to one target nor to one
    // name.
    center.addObserver(&a, "x", [&](Ref*) { heard.push_back("a"); });
    center.addObserver(&b, "y", [&](Ref*) { heard.push_back("b"); });
    center.clear();
    center.postNotification("x");
    center.postNotification("y");
    EXPECT_TRUE(heard.empty());
    EXPECT_EQ(center.getObserverCount(), 0u);
}

}  // namespace
