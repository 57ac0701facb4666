// Sequences, spawns and repeats: order, passing on the time left over, and finishing together.
#include <gtest/gtest.h>

#include "engine/action/Action.h"
#include "engine/scene/Node.h"
#include "tests/engine/runtime/DirectorFixture.h"

using namespace engine;
using CompositeAction = enginetest::DirectorFixture;

// A frame of the fixture lasts 0.025 s, so the 0.2 s move takes exactly eight frames (8 x 0.025).
// The call has no length of its own and must come on frame 8 itself, not on the frame after.
TEST_F(CompositeAction, AMoveThenACallCompletesWithinTheFramesThatCoverTheMove) {
    RefPtr<Node> node(Node::create());
    // Zero stands for "not called yet". That works because frame is raised before the engine runs,
    // so the callback can only store 1 or more.
    int calledOnFrame = 0;
    int frame = 0;
    node->runAction(
        Sequence::create(MoveBy::create(0.2f, Vec2(100, 0)), CallFunc::create([&] { calledOnFrame = frame; })));
    // The limit of 20 ends the loop when the call never comes, so the test fails below instead of
    // hanging.
    while (frame < 20 && calledOnFrame == 0) {
        ++frame;
        frames(1);
    }
    EXPECT_EQ(calledOnFrame, 8);
    EXPECT_EQ(node->getPositionX(), 100);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeAction, ASequencePassesTheTimeLeftOverToTheNextAction) {
    RefPtr<Node> node(Node::create());
    auto* seq = Sequence::create(MoveBy::create(0.03f, Vec2(30, 0)), MoveBy::create(0.03f, Vec2(0, 30)));
    // A sequence lasts as long as its parts together: 0.03 + 0.03.
    EXPECT_FLOAT_EQ(seq->getDuration(), 0.06f);
    node->runAction(seq);
    frames(1);  // 0.025 s: the first move is 5/6 done
    EXPECT_NEAR(node->getPositionX(), 25, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 0, 1e-3);
    frames(1);  // 0.05 s: the first is done and the second has had 0.02 s
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    // 0.02 of 0.03 s is two thirds of 30. If the second move waited for the next frame to start, y
    // would still be 0 here.
    EXPECT_NEAR(node->getPositionY(), 20, 1e-3);
    // The clock reaches 0.075 s, past the 0.06 s total, and the surplus must not carry the node
    // beyond (30, 30).
    frames(1);
    EXPECT_EQ(node->getPosition(), Vec2(30, 30));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeAction, CallsInASequenceRunInOrderEvenInOneFrame) {
    RefPtr<Node> node(Node::create());
    std::vector<int> order;
    // The delay of 0.01 s is shorter than one frame, so a single step has to run the first call,
    // use up the delay and still reach both calls behind it.
    node->runAction(Sequence::create(CallFunc::create([&] { order.push_back(1); }), DelayTime::create(0.01f),
                                     CallFunc::create([&] { order.push_back(2); }),
                                     CallFunc::create([&] { order.push_back(3); })));
    frames(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
}

TEST_F(CompositeAction, ASequenceWithinASequenceHandsOnItsLeftoverToo) {
    RefPtr<Node> node(Node::create());
    std::vector<int> order;
    node->runAction(Sequence::create(
        Sequence::create(MoveBy::create(0.04f, Vec2(40, 0)), CallFunc::create([&] { order.push_back(1); })),
        MoveBy::create(0.04f, Vec2(0, 40))));
    frames(2);  // 0.05 s: the inner sequence is done, the second move has had 0.01 s
    EXPECT_EQ(order, (std::vector<int>{1}));
    EXPECT_NEAR(node->getPositionX(), 40, 1e-3);
    // The leftover crosses two levels: 0.05 - 0.04 = 0.01 s, a quarter of the second move, so 40 /
    // 4 = 10.
    EXPECT_NEAR(node->getPositionY(), 10, 1e-3);
}

TEST_F(CompositeAction, ASpawnRunsItsActionsTogetherAndEndsWithTheLongest) {
    RefPtr<Node> node(Node::create());
    auto* spawn = Spawn::create(MoveTo::create(0.05f, Vec2(50, 0)), ScaleTo::create(0.1f, 3));
    // A spawn lasts as long as its longest part, not the sum of 0.15 s.
    EXPECT_FLOAT_EQ(spawn->getDuration(), 0.1f);
    node->runAction(spawn);
    frames(2);
    EXPECT_EQ(node->getPositionX(), 50);
    // The scaling is half done at 0.05 s: from 1 towards 3 gives 1 + 2 / 2 = 2.
    EXPECT_NEAR(node->getScale(), 2, 1e-4);
    // The move has ended, but the spawn counts as one action and stays until the scaling is done.
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(2);
    EXPECT_EQ(node->getScale(), 3);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(CompositeAction, RepeatForeverStartsAgainWithTheTimeLeftOverAndNeverEnds) {
    RefPtr<Node> node(Node::create());
    node->runAction(RepeatForever::create(MoveBy::create(0.1f, Vec2(10, 0))));
    // Steps of 0.04 s: after three the first round is done and the second has had 0.02 s.
    for (int i = 0; i < 3; ++i) director()->mainLoop(0.04f);
    // 3 x 0.04 = 0.12 s: 10 from the finished round plus 10 x 0.02 / 0.1 = 2. Dropping the
    // leftover at the restart would give 10.
    EXPECT_NEAR(node->getPositionX(), 12, 1e-3);
    frames(40);  // one more second: ten more rounds
    // The tolerance is wider than above because rounding adds up over forty frames and ten
    // restarts.
    EXPECT_NEAR(node->getPositionX(), 112, 1e-2);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

TEST_F(CompositeAction, RepeatingASequenceRunsItsCallOncePerRound) {
    RefPtr<Node> node(Node::create());
    int calls = 0;
    node->runAction(
        RepeatForever::create(Sequence::create(DelayTime::create(0.05f), CallFunc::create([&] { ++calls; }))));
    frames(10);  // 0.25 s: five rounds of 0.05 s
    // Each round ends exactly on a frame, so its call must run in that same step; put off to the
    // next one, the fifth call would be missing.
    EXPECT_EQ(calls, 5);
}

TEST_F(CompositeAction, ASkippedMissingActionDoesNotBreakTheSequence) {
    RefPtr<Node> node(Node::create());
    node->runAction(
        Sequence::create({MoveBy::create(0.025f, Vec2(1, 0)), nullptr, MoveBy::create(0.025f, Vec2(1, 0))}));
    // Each move fills one frame, so two frames suffice only if the null entry takes no time.
    frames(2);
    EXPECT_EQ(node->getPositionX(), 2);
    EXPECT_EQ(logLines, (std::vector<std::string>{"Sequence: a missing action is skipped"}));
}

TEST_F(CompositeAction, SequencesAndSpawnsOfMoreThanFourKeepEveryActionInOrder) {
    // Up to four actions lie in place, more go elsewhere: both ways, a missing one included,
    // every action runs once, in order, and is freed with its sequence.
    RefPtr<Node> node(Node::create());
    std::vector<int> order;
    const auto call = [&order](int i) { return CallFunc::create([&order, i] { order.push_back(i); }); };
    node->runAction(Sequence::create({call(1), call(2), nullptr, call(3), call(4), call(5), call(6)}));
    node->runAction(Sequence::create({call(7), nullptr, call(8)}));
    node->runAction(Spawn::create({call(9), call(10), call(11), nullptr, call(12), call(13)}));
    frames(2);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
    EXPECT_EQ(logLines.size(), 3u);
}
