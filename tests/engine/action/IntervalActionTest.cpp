// Timed actions: linear moves and scales, delays, back easing, instant completion.
#include <gtest/gtest.h>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"
#include "tests/engine/runtime/DirectorFixture.h"

using namespace engine;
using IntervalAction = enginetest::DirectorFixture;

// The move covers 80 units each way in eight frames of 0.025 s, so every frame adds 10 to x and
// takes 10 from y.
TEST_F(IntervalAction, AMoveAdvancesLinearlyAndFinishesWithinTheFramesThatCoverIt) {
    RefPtr<Node> node(Node::create());
    node->setPosition(0, 100);
    node->runAction(MoveTo::create(0.2f, Vec2(80, 20)));
    // The loop stops one frame short of the end, because the action must still count as running
    // after each of these seven frames.
    for (int frame = 1; frame <= 7; ++frame) {
        frames(1);
        EXPECT_NEAR(node->getPositionX(), 10.0f * frame, 1e-3) << "frame " << frame;
        EXPECT_NEAR(node->getPositionY(), 100 - 10.0f * frame, 1e-3) << "frame " << frame;
        EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    }
    frames(1);  // 8 x 0.025 s = 0.2 s
    // Compared exactly, unlike the frames before: the last step has to land on the target itself,
    // free of rounding from the steps.
    EXPECT_EQ(node->getPosition(), Vec2(80, 20));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(IntervalAction, MoveByAndScaleToStartFromWhereTheNodeIsWhenTheyStart) {
    RefPtr<Node> node(Node::create());
    // Position and scale are set before the actions run, and neither is the default, so an action
    // that assumed a start at the origin or at scale 1 would fail below.
    node->setPosition(10, 10);
    node->setScale(2);
    node->runAction(MoveBy::create(0.1f, Vec2(40, -8)));
    node->runAction(ScaleTo::create(0.1f, 4, 1));
    // Two frames are half of 0.1 s. The move gives 10 + 40 / 2 = 30 and 10 - 8 / 2 = 6; the scale
    // gives 2 + (4 - 2) / 2 = 3 and 2 + (1 - 2) / 2 = 1.5.
    frames(2);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 6, 1e-3);
    EXPECT_NEAR(node->getScaleX(), 3, 1e-4);
    EXPECT_NEAR(node->getScaleY(), 1.5f, 1e-4);
    frames(2);
    // MoveBy ends at start plus offset, (10 + 40, 10 - 8), while ScaleTo ends at the values it was
    // given.
    EXPECT_EQ(node->getPosition(), Vec2(50, 2));
    EXPECT_EQ(node->getScaleX(), 4);
    EXPECT_EQ(node->getScaleY(), 1);
}

// With a duration of zero, elapsed time divided by duration has no meaning, so each kind of
// action, composites and easing included, has to finish without relying on that quotient.
TEST_F(IntervalAction, AnActionOfNoDurationCompletesOnItsFirstStep) {
    RefPtr<Node> node(Node::create());
    int calls = 0;
    const struct {
        const char* what;
        // A factory rather than a finished action, so each action is created only when its case
        // runs.
        std::function<Action*()> make;
    } cases[] = {
        {"move to", [] { return MoveTo::create(0, Vec2(5, 5)); }},
        {"move by", [] { return MoveBy::create(0, Vec2(5, 5)); }},
        {"scale to", [] { return ScaleTo::create(0, 3); }},
        {"delay", [] { return DelayTime::create(0); }},
        {"call", [&] { return CallFunc::create([&] { ++calls; }); }},
        {"empty sequence", [] { return Sequence::create({}); }},
        {"spawn of instants", [] { return Spawn::create(DelayTime::create(0), MoveBy::create(0, Vec2(1, 1))); }},
        {"eased", [] { return EaseBackOut::create(MoveBy::create(0, Vec2(1, 1))); }},
    };
    // All cases share one node. Only the position is reset, so the scale of 3 from the "scale to"
    // case is still there for the check after the loop.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        node->setPosition(0, 0);
        node->runAction(c.make());
        frames(1);
        EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->getScale(), 3);
}

TEST_F(IntervalAction, ADelayChangesNothingAndEndsOnTime) {
    RefPtr<Node> node(Node::create());
    node->setPosition(3, 4);
    node->runAction(DelayTime::create(0.1f));
    // Three frames make 0.075 s, short of the 0.1 s delay; the fourth reaches it.
    frames(3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(3, 4));
}

namespace {

// The x position an eased move from 0 to 100 over 1 s reaches after `elapsed` seconds.
float easedX(ActionInterval* (*wrap)(ActionInterval*), float elapsed) {
    // Drives the action by hand, without the director: a single step jumps straight to the wanted
    // moment. Node and action are new on every call, so no sample depends on the one before.
    RefPtr<Node> node(Node::create());
    // The action is never given to runAction, so this reference is what holds it during the call.
    RefPtr<ActionInterval> eased(wrap(MoveTo::create(1, Vec2(100, 0))));
    eased->startWithTarget(node.get());
    eased->step(elapsed);
    return node->getPositionX();
}

// Plain functions of one signature, so the case table and easedX can take the kind of easing as a
// function pointer.
ActionInterval* backIn(ActionInterval* a) { return EaseBackIn::create(a); }
ActionInterval* backOut(ActionInterval* a) { return EaseBackOut::create(a); }

}  // namespace

TEST_F(IntervalAction, BackEasingPullsBackBeforeTheStartOrOvershootsTheEnd) {
    // With an overshoot of 1.70158: in(t) = t^2 (2.70158 t - 1.70158) and out(t) = 1 - in(1 - t),
    // evaluated by hand at t = 0.5: in = -0.0876975, out = 1.0876975.
    const struct {
        const char* what;
        ActionInterval* (*wrap)(ActionInterval*);
        float elapsed;
        // In units of x, so a hundred times the eased fraction: -0.0876975 becomes -8.76975.
        float expected;
    } cases[] = {
        {"in, start", backIn, 0, 0},   {"in, middle", backIn, 0.5f, -8.76975f},    {"in, end", backIn, 1, 100},
        {"out, start", backOut, 0, 0}, {"out, middle", backOut, 0.5f, 108.76975f}, {"out, end", backOut, 1, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_NEAR(easedX(c.wrap, c.elapsed), c.expected, 1e-3);
    }
    // The pull-back and the overshoot are about a tenth of the way.
    float lowest = 0, highest = 0;
    for (int i = 0; i <= 100; ++i) {
        // The curve is lowest where its slope is zero, at t = 2 x 1.70158 / (3 x 2.70158), about
        // 0.42, where in(t) is about -0.1. Easing out mirrors this near t = 0.58. Steps of 0.01 s
        // come close enough to both for the tolerance of 0.1.
        lowest = std::min(lowest, easedX(backIn, i / 100.0f));
        highest = std::max(highest, easedX(backOut, i / 100.0f));
    }
    EXPECT_NEAR(lowest, -10.0f, 0.1f);
    EXPECT_NEAR(highest, 110.0f, 0.1f);
}

TEST_F(IntervalAction, EasingKeepsTheInnerDurationAndRefusesNothingToEase) {
    RefPtr<ActionInterval> eased(EaseBackIn::create(MoveBy::create(0.3f, Vec2(1, 0))));
    EXPECT_FLOAT_EQ(eased->getDuration(), 0.3f);
    // Each wrapper answers null for a null action and logs one line; the list below checks the
    // order too, the two easings first and then the repeat.
    EXPECT_EQ(EaseBackIn::create(nullptr), nullptr);
    EXPECT_EQ(EaseBackOut::create(nullptr), nullptr);
    EXPECT_EQ(RepeatForever::create(nullptr), nullptr);
    EXPECT_EQ(logLines, (std::vector<std::string>{"ActionEase: no action to ease", "ActionEase: no action to ease",
                                                  "RepeatForever: no action to repeat"}));
}
