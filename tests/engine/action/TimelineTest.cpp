// Timelines: key-frame values over time on named nodes, single play and loops, and loading one
// from a layout.
#include "engine/action/Timeline.h"

#include <gtest/gtest.h>

#include "engine/action/ActionManager.h"
#include "engine/base/Ref.h"
#include "engine/io/FileUtils.h"
#include "engine/scene/Node.h"
#include "tests/engine/io/IoTestSupport.h"

using engine::Node;
using engine::Timeline;
using engine::TimelineDesc;
using engine::TimelineKeyFrame;
using engine::TimelineTrack;

namespace {

// A key frame is written as frame, first value, second value. Position and scale use both values
// as x and y; the opacity and visibility tracks below carry theirs in the first.
TimelineTrack track(const std::string& node, const std::string& property, std::vector<TimelineKeyFrame> frames) {
    return TimelineTrack{node, property, std::move(frames)};
}

// A root with a child "panel" holding a grandchild "cloud", like a layout's tree; the timeline
// runs at 10 frames per second so 0.1 s is one frame.
class TimelineTest : public ::testing::Test {
protected:
    // The nodes are autoreleased and nothing here retains the root, so the pool must not be
    // cleared in the middle of a test; the tree would go with it.
    void SetUp() override {
        root_ = Node::create();
        root_->setName("root");
        panel_ = Node::create();
        panel_->setName("panel");
        cloud_ = Node::create();
        cloud_->setName("cloud");
        root_->addChild(panel_);
        panel_->addChild(cloud_);
    }
    // Lets go of the tree and the timelines, so the next test starts with an empty pool.
    void TearDown() override { engine::AutoreleasePool::current().clear(); }

    // The description is taken by value, so setting the rate here leaves the caller's copy as it
    // was. Tests that need another rate create their timeline themselves.
    Timeline* started(TimelineDesc desc, int startFrame = 0, bool loop = false) {
        desc.framesPerSecond = 10;
        Timeline* t = Timeline::create(desc);
        // The start frame and the loop choice are set before the target, so that starting already
        // puts the nodes at that frame's values.
        t->gotoFrameAndPlay(startFrame, loop);
        t->startWithTarget(root_);
        return t;
    }
    // Steps in whole frames (0.1 s each) so the frame count is exact.
    static void frames(Timeline* t, int count) {
        // A count of 0 takes no step, which lets a test check the state right after the start.
        for (int i = 0; i < count; ++i) t->step(0.1f);
    }

    // These are plain pointers that own nothing: the pool holds the nodes, and each parent holds
    // its child.
    Node* root_ = nullptr;
    Node* panel_ = nullptr;
    Node* cloud_ = nullptr;
};

TEST_F(TimelineTest, MovesANodeLinearlyBetweenKeyFrames) {
    TimelineDesc desc;
    desc.durationFrames = 20;
    // The second stretch changes only y, so frame 15 must keep x at 100 and have y half way from
    // 50 to 150, which is 100.
    desc.tracks = {track("cloud", "position", {{0, 0, 0}, {10, 100, 50}, {20, 100, 150}})};
    Timeline* t = started(desc);
    struct Expect {
        int frame;
        float x, y;
    };
    const Expect expected[] = {{0, 0, 0}, {5, 50, 25}, {10, 100, 50}, {15, 100, 100}, {20, 100, 150}};
    int at = 0;
    for (const Expect& e : expected) {
        // Steps only the frames since the last check, so the expected list must be in ascending
        // order. The first entry steps 0 frames and checks the start.
        frames(t, e.frame - at);
        at = e.frame;
        SCOPED_TRACE("frame " + std::to_string(e.frame));
        EXPECT_NEAR(cloud_->getPositionX(), e.x, 1e-3);
        EXPECT_NEAR(cloud_->getPositionY(), e.y, 1e-3);
    }
}

TEST_F(TimelineTest, InterpolatesWithinAFrameFromTheElapsedTime) {
    TimelineDesc desc;
    desc.durationFrames = 10;
    desc.tracks = {track("cloud", "position", {{0, 0, 0}, {10, 100, 0}})};
    Timeline* t = started(desc);
    t->step(0.25f);  // 2.5 frames
    // The position follows the fraction, 2.5 of 10 frames giving 25 of 100, while the current
    // frame is the whole part, 2.
    EXPECT_NEAR(cloud_->getPositionX(), 25, 1e-3);
    EXPECT_EQ(t->getCurrentFrame(), 2);
}

TEST_F(TimelineTest, StepsVisibilityAtKeyFramesInsteadOfBlending) {
    TimelineDesc desc;
    desc.durationFrames = 30;
    desc.tracks = {track("panel", "visible", {{0, 1, 0}, {10, 0, 0}, {20, 1, 0}})};
    Timeline* t = started(desc);
    // Frames 9 and 19 lie just before a change and must still show the old value; 10 and 20 are
    // the changes themselves. Frame 30 lies past the last key frame, whose value holds.
    const std::pair<int, bool> expected[] = {{9, true}, {10, false}, {19, false}, {20, true}, {30, true}};
    int at = 0;
    for (const auto& [frame, visible] : expected) {
        frames(t, frame - at);
        at = frame;
        EXPECT_EQ(panel_->isVisible(), visible) << "frame " << frame;
    }
}

TEST_F(TimelineTest, BlendsOpacityAndScaleAndHoldsTheEndsOfATrack) {
    TimelineDesc desc;
    desc.durationFrames = 20;
    // Frame 10 is half way from 5 to 15, so the opacity is 127.5 and rounds up to 128. The scale
    // track reaches its last key frame at that same frame.
    desc.tracks = {track("cloud", "opacity", {{5, 255, 0}, {15, 0, 0}}),
                   track("panel", "scale", {{0, 1, 1}, {10, 2, 3}})};
    Timeline* t = started(desc);
    EXPECT_EQ(cloud_->getOpacity(), 255);  // before its first key frame
    frames(t, 10);
    EXPECT_EQ(cloud_->getOpacity(), 128);  // half way, rounded
    EXPECT_FLOAT_EQ(panel_->getScaleX(), 2);
    EXPECT_FLOAT_EQ(panel_->getScaleY(), 3);
    frames(t, 5);
    EXPECT_EQ(cloud_->getOpacity(), 0);
    EXPECT_FLOAT_EQ(panel_->getScaleY(), 3);  // after its last key frame
}

TEST_F(TimelineTest, AppliesTheStartFrameAtOnce) {
    TimelineDesc desc;
    desc.durationFrames = 20;
    desc.tracks = {track("cloud", "position", {{0, 0, 0}, {20, 200, 0}})};
    // Starting at frame 10 of 20 puts x at half of 200 without any step.
    Timeline* t = started(desc, 10);
    EXPECT_EQ(t->getCurrentFrame(), 10);
    EXPECT_NEAR(cloud_->getPositionX(), 100, 1e-3);
    // On a timeline that has already started, the jump moves the node at once too: 5 of 20 frames
    // is a quarter of 200.
    t->gotoFrameAndPlay(5, false);
    EXPECT_NEAR(cloud_->getPositionX(), 50, 1e-3);
}

TEST_F(TimelineTest, PlaysOnceToTheLastFrameAndIsThenDone) {
    TimelineDesc desc;
    desc.durationFrames = 10;
    desc.tracks = {track("cloud", "position", {{0, 0, 0}, {10, 100, 0}})};
    Timeline* t = started(desc);
    frames(t, 9);
    EXPECT_FALSE(t->isDone());
    // This step is worth 50 frames. The timeline must stop at frame 10 with the last values and
    // not run on beyond its duration.
    t->step(5.0f);  // far past the end
    EXPECT_TRUE(t->isDone());
    EXPECT_EQ(t->getCurrentFrame(), 10);
    EXPECT_NEAR(cloud_->getPositionX(), 100, 1e-3);
}

TEST_F(TimelineTest, LoopsBackToItsStartFrameAndIsNeverDone) {
    TimelineDesc desc;
    desc.durationFrames = 20;
    desc.tracks = {track("cloud", "position", {{0, 0, 0}, {20, 200, 0}})};
    // The loop runs from the start frame to the duration, not from 0: one round is frames 5 to 20,
    // which is 15 frames long.
    Timeline* t = started(desc, 5, true);
    frames(t, 14);
    EXPECT_EQ(t->getCurrentFrame(), 19);
    // The fifteenth step reaches the end of the round, which shows as frame 5 and never as frame
    // 20, so x falls back to 50.
    frames(t, 1);
    EXPECT_EQ(t->getCurrentFrame(), 5);  // frame 20 is frame 5 of the next round
    EXPECT_NEAR(cloud_->getPositionX(), 50, 1e-3);
    frames(t, 3);
    EXPECT_EQ(t->getCurrentFrame(), 8);
    // A long step lands where frame-by-frame play would have: 5 + (8 - 5 + 100) mod 15.
    t->step(10.0f);
    // 103 mod 15 is 13, so the long step ends at frame 18 after six full rounds.
    EXPECT_EQ(t->getCurrentFrame(), 5 + (8 - 5 + 100) % 15);
    EXPECT_FALSE(t->isDone());
}

TEST_F(TimelineTest, FindsItsNodesOnceWhenItStarts) {
    TimelineDesc desc;
    desc.durationFrames = 10;
    desc.tracks = {track("cloud", "position", {{0, 0, 0}, {10, 100, 0}})};
    Timeline* t = started(desc);
    // A rename or a newcomer with the same name does not redirect a running timeline.
    cloud_->setName("renamed");
    Node* other = Node::create();
    other->setName("cloud");
    // From here a search by name would find the newcomer and no longer the first cloud. The checks
    // below show that the running timeline still drives the node it found at its start.
    root_->addChild(other);
    frames(t, 5);
    EXPECT_NEAR(cloud_->getPositionX(), 50, 1e-3);
    EXPECT_EQ(other->getPositionX(), 0);
}

TEST_F(TimelineTest, LogsAMissingNodeOnceAndStillAnimatesTheOthers) {
    TimelineDesc desc;
    desc.durationFrames = 10;
    // Two tracks name the same missing node, which must still give a single log line.
    desc.tracks = {track("ghost", "position", {{0, 1, 1}}), track("ghost", "visible", {{0, 0, 0}}),
                   track("cloud", "position", {{0, 0, 0}, {10, 100, 0}})};
    // The capture has to exist before the timeline starts, because that is when the nodes are
    // looked up and the missing one is logged.
    iotest::LogCapture log;
    Timeline* t = started(desc);
    frames(t, 10);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"timeline: no node named \"ghost\" under the root"});
    EXPECT_NEAR(cloud_->getPositionX(), 100, 1e-3);
}

TEST_F(TimelineTest, KeepsAnimatingANodeRemovedFromTheTreeWithoutTouchingFreedMemory) {
    TimelineDesc desc;
    desc.durationFrames = 10;
    desc.tracks = {track("cloud", "position", {{0, 0, 0}, {10, 100, 0}})};
    Timeline* t = started(desc);
    // Taken before the removal so that the test can go on reading the node whatever the timeline
    // holds.
    engine::RefPtr<Node> keep(cloud_);
    panel_->removeChild(cloud_);
    EXPECT_EQ(cloud_->getParent(), nullptr);
    // The timeline still moves the node although it no longer has a parent: 5 of 10 frames give
    // 50.
    frames(t, 5);
    EXPECT_NEAR(cloud_->getPositionX(), 50, 1e-3);
    // Stopping must drop the timeline's own reference to the node, which the exact count below
    // proves.
    t->stop();
    // After stop the timeline holds nothing: only our own reference and the pool's remain.
    EXPECT_EQ(cloud_->getReferenceCount(), 2u);
}

TEST_F(TimelineTest, RunsUnderTheActionManagerUntilASinglePlayEnds) {
    TimelineDesc desc;
    desc.durationFrames = 4;
    desc.tracks = {track("cloud", "position", {{0, 0, 0}, {4, 40, 0}})};
    desc.framesPerSecond = 10;
    engine::ActionManager manager;
    Timeline* t = Timeline::create(desc);
    // The test never starts the timeline itself; adding it to the manager does that. With no start
    // frame or loop given, it plays once from frame 0.
    manager.addAction(t, root_);
    for (int i = 0; i < 3; ++i) manager.update(0.1f);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(root_), 1u);
    EXPECT_NEAR(cloud_->getPositionX(), 30, 1e-3);
    // The fourth update completes the 4 frames: the last value is applied and the timeline is
    // taken off the list in the same update.
    manager.update(0.1f);
    EXPECT_NEAR(cloud_->getPositionX(), 40, 1e-3);
    EXPECT_EQ(manager.getNumberOfRunningActionsInTarget(root_), 0u);
}

TEST_F(TimelineTest, ReplacesAnUnusableFrameRate) {
    TimelineDesc desc;
    desc.framesPerSecond = 0;
    // Longer than the 60 frames stepped below, so the result shows the replacement rate and not
    // the end of the timeline.
    desc.durationFrames = 120;
    iotest::LogCapture log;
    Timeline* t = Timeline::create(desc);
    ASSERT_EQ(log.lines().size(), 1u);
    t->startWithTarget(root_);
    t->step(1.0f);
    // One second gives frame 60, so the rate of 0 was replaced by 60 frames per second.
    EXPECT_EQ(t->getCurrentFrame(), 60);
}

// FileUtils is one shared instance, so its root and search paths are saved before the change and
// put back afterwards; otherwise later tests would look for their files in this fixture's folder.
class TimelineFromLayoutTest : public TimelineTest {
protected:
    void SetUp() override {
        TimelineTest::SetUp();
        engine::FileUtils& f = engine::FileUtils::getInstance();
        savedRoot_ = f.getResourceRoot();
        savedPaths_ = f.getSearchPaths();
        // The search path is relative to this root, so a layout named MainScene is read from
        // res/MainScene.json in the temporary folder.
        f.setResourceRoot(tree_.path());
        f.setSearchPaths({"res"});
    }
    void TearDown() override {
        engine::FileUtils& f = engine::FileUtils::getInstance();
        // Restored while the temporary folder still exists, since that member is destroyed only
        // after TearDown.
        f.setResourceRoot(savedRoot_);
        f.setSearchPaths(savedPaths_);
        TimelineTest::TearDown();
    }
    iotest::TempFolder tree_;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

TEST_F(TimelineFromLayoutTest, ReadsTheTimelineOfALayout) {
    iotest::writeFile(tree_ / "res/MainScene.json", R"({"root": {"children": [{"name": "cloud"}]},
        "timeline": {"fps": 20, "duration": 40, "tracks": [
            {"node": "cloud", "property": "position", "frames": [{"frame": 0, "value": [0, 0]}, {"frame": 40, "value": [400, 0]}]}]}})");
    Timeline* t = Timeline::createFromLayout("MainScene");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getDuration(), 40);
    t->gotoFrameAndPlay(0, true);
    // The timeline plays on the fixture's own tree, not on nodes built from the layout; its track
    // finds the cloud there by name.
    t->startWithTarget(root_);
    t->step(0.5f);  // 10 frames at 20 per second
    // 10 of 40 frames is a quarter of the way to 400.
    EXPECT_NEAR(cloud_->getPositionX(), 100, 1e-3);
}

TEST_F(TimelineFromLayoutTest, AnswersNullWithOneLogLineWhenThereIsNoTimeline) {
    // This layout exists but has no timeline; the second one has no file at all. Both answer null,
    // and the log line tells the two apart.
    iotest::writeFile(tree_ / "res/pauseLayer.json", R"({"root": {}})");
    iotest::LogCapture log;
    EXPECT_EQ(Timeline::createFromLayout("pauseLayer"), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"timeline: layout pauseLayer has no timeline"});
    // Empties the capture so that the second comparison sees only the line of the second call.
    log.clear();
    EXPECT_EQ(Timeline::createFromLayout("nowhere"), nullptr);
    EXPECT_EQ(log.lines(), std::vector<std::string>{"layout: cannot find nowhere.json"});
}

}  // namespace
