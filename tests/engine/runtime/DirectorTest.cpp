// The frame: the order of its steps, scene replacement, input while stopped, tearing down.
#include <gtest/gtest.h>

#include "engine/action/Action.h"
#include "engine/action/ActionManager.h"
#include "engine/render/Renderer.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Scheduler.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "tests/engine/runtime/DirectorFixture.h"

using namespace engine;
using enginetest::DirectorFixture;
using enginetest::JournalNode;
using Journal = std::vector<std::string>;

namespace {

// Notes every render and keeps the last draw list.
class SpyRenderer : public Renderer {
public:
    // The journal is borrowed, not owned. The tests pass the fixture's member, which outlives a
    // renderer on the test's stack.
    explicit SpyRenderer(Journal* journal) : journal_(journal) {}
    void setDesignViewport(const Size& s) override { viewport = s; }
    void render(const DrawList& list, const Color4B&) override {
        journal_->push_back("render");
        // Copied, so a test can look at the quads after the frame that built them is over.
        last = list;
    }
    void present() override { journal_->push_back("present"); }
    bool readPixels(std::vector<std::uint8_t>&, int&, int&) override { return false; }
    bool savePng(const std::string&) override { return false; }
    int pixelWidth() const override { return 0; }
    int pixelHeight() const override { return 0; }
    DrawList last;
    Size viewport;

private:
    Journal* journal_;
};

// An object that notes its destruction in the journal.
class Noting : public Ref {
public:
    explicit Noting(Journal* j) : journal_(j) {}
    // Writes through the borrowed pointer, so the journal must still exist when the last reference
    // is dropped.
    ~Noting() override { journal_->push_back("released"); }

private:
    Journal* journal_;
};

}  // namespace

using DirectorTest = DirectorFixture;

// One frame is enough to see the whole order, because each step leaves its own word in the journal
// and the journal is compared as a whole.
TEST_F(DirectorTest, AFrameRunsInputUpdatesTimersActionsDrawingCompletionsThenThePool) {
    SpyRenderer renderer(&journal);
    director()->setRenderer(&renderer);
    Scene* scene = Scene::create();
    director()->runWithScene(scene);

    // Only the address matters: it is the key under which the update callback is registered.
    const int updateTarget = 0;
    director()->getScheduler()->scheduleUpdate([&](float) { journal.push_back("update"); }, &updateTarget);
    scene->schedule([&](float) { journal.push_back("timer"); }, "t");
    // The one-second delay keeps the endless repeat from calling the function a second time within
    // this 0.025 s frame.
    scene->runAction(RepeatForever::create(
        Sequence::create(CallFunc::create([&] { journal.push_back("action"); }), DelayTime::create(1))));
    // The object made here is autoreleased in the frame's first step, yet "released" is expected
    // last. That shows the pool is emptied at the end of the frame, after the completions.
    director()->queueInput([&] {
        journal.push_back("input");
        (new Noting(&journal))->autorelease();
    });
    director()->queueCompletion([&] { journal.push_back("completion"); });

    director()->mainLoop(kFrame);
    EXPECT_EQ(journal, (Journal{"input", "update", "timer", "action", "render", "present", "completion", "released"}));
    EXPECT_EQ(director()->getTotalFrames(), 1u);
    EXPECT_EQ(renderer.viewport, Size(1080, 1920));
    // The renderer is on this stack while the director lasts until TearDown, so it is detached
    // before it goes out of scope.
    director()->setRenderer(nullptr);
}

// Holding new input back for a frame means that a handler which queues itself again cannot keep a
// single frame going forever.
TEST_F(DirectorTest, InputQueuedWhileDeliveringWaitsForTheNextFrame) {
    director()->queueInput([&] {
        journal.push_back("first");
        director()->queueInput([&] { journal.push_back("second"); });
    });
    frames(1);
    EXPECT_EQ(journal, (Journal{"first"}));
    frames(1);
    EXPECT_EQ(journal, (Journal{"first", "second"}));
}

TEST_F(DirectorTest, TheRunningSceneIsDrawnIntoTheRendererInDesignCoordinates) {
    SpyRenderer renderer(&journal);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B(1, 2, 3, 255), 10, 20));
    director()->runWithScene(scene);
    director()->setRenderer(&renderer);
    frames(1);
    ASSERT_EQ(renderer.last.quads().size(), 1u);
    // Corner 2 lies opposite the layer's origin, so a 10 by 20 layer placed at (0, 0) has it at
    // (10, 20).
    EXPECT_EQ(renderer.last.quads()[0].corners[2], Vec2(10, 20));

    director()->setRenderer(nullptr);  // no renderer: frames draw nothing
    journal.clear();
    frames(1);
    EXPECT_TRUE(journal.empty());
}

// No frame is run here: the first scene is entered inside the call itself, unlike a replacement,
// which waits for a frame.
TEST_F(DirectorTest, RunWithSceneEntersAtOnce) {
    Scene* scene = Scene::create();
    scene->addChild(JournalNode::create("a", &journal));
    director()->runWithScene(scene);
    EXPECT_EQ(journal, (Journal{"enter a"}));
    EXPECT_EQ(director()->getRunningScene(), scene);
    EXPECT_TRUE(scene->isRunning());
}

TEST_F(DirectorTest, AReplacementAskedForBetweenFramesLandsAfterTheNextUpdateAndReleasesTheOldTree) {
    bool oldGone = false;
    Scene* first = Scene::create();
    first->addChild(JournalNode::create("old", &journal, &oldGone));
    director()->runWithScene(first);
    Scene* second = Scene::create();
    second->addChild(JournalNode::create("new", &journal));
    // Drops "enter old", so that what follows is the work of the replacement alone.
    journal.clear();

    director()->replaceScene(second);
    AutoreleasePool::current().clear();  // as in a later frame: only the director holds the scenes
    EXPECT_EQ(director()->getRunningScene(), first);
    EXPECT_TRUE(journal.empty());

    // The flag is read when the input is delivered, not when it is queued, so the word written
    // tells whether the old tree was still alive at that step.
    director()->queueInput([&] { journal.push_back(oldGone ? "input after release" : "input before release"); });
    frames(1);
    // The old tree has exited and been cleaned up before the new one enters, so the two are not
    // running at the same time.
    EXPECT_EQ(journal, (Journal{"input before release", "exit old", "cleanup old", "enter new"}));
    // Set by the node's destructor, which shows that nothing kept a reference to the old tree. The
    // pointer first is dangling from here on and must not be used.
    EXPECT_TRUE(oldGone);
    EXPECT_EQ(director()->getRunningScene(), second);
}

TEST_F(DirectorTest, AReplacementAskedForByInputIsTheSceneThatFrameDraws) {
    SpyRenderer renderer(&journal);
    director()->setRenderer(&renderer);
    Scene* first = Scene::create();
    first->addChild(JournalNode::create("old", &journal));
    first->schedule([&](float) { journal.push_back("old timer"); }, "t");
    director()->runWithScene(first);
    Scene* second = Scene::create();
    // A plain layer writes nothing to the journal, so the new scene shows up only through the quad
    // it draws.
    second->addChild(LayerColor::create(Color4B(1, 2, 3, 255), 10, 20));
    journal.clear();

    // A tap whose handler replaces the scene: that frame's timers still belong to the old scene,
    // its drawing to the new one.
    director()->queueInput([&] {
        journal.push_back("tap");
        director()->replaceScene(second);
    });
    frames(1);
    EXPECT_EQ(journal, (Journal{"tap", "old timer", "exit old", "cleanup old", "render", "present"}));
    EXPECT_EQ(director()->getRunningScene(), second);
    ASSERT_EQ(renderer.last.quads().size(), 1u);
    EXPECT_EQ(renderer.last.quads()[0].corners[2], Vec2(10, 20));
    director()->setRenderer(nullptr);
}

TEST_F(DirectorTest, OnlyTheLastOfSeveralReplacementsInOneFrameRuns) {
    // This scene holds no journal node, so its leaving adds no entry to the list checked below.
    director()->runWithScene(Scene::create());
    Scene* skipped = Scene::create();
    skipped->addChild(JournalNode::create("skipped", &journal));
    Scene* last = Scene::create();
    last->addChild(JournalNode::create("last", &journal));
    director()->replaceScene(skipped);
    director()->replaceScene(last);
    frames(1);
    // The skipped scene must not enter even briefly, or "enter skipped" and "exit skipped" would
    // appear here.
    EXPECT_EQ(journal, (Journal{"enter last"}));
    EXPECT_EQ(director()->getRunningScene(), last);
}

TEST_F(DirectorTest, StoppedAnimationDeliversInputButNeitherUpdatesNorDraws) {
    SpyRenderer renderer(&journal);
    director()->setRenderer(&renderer);
    director()->runWithScene(Scene::create());
    director()->getRunningScene()->schedule([&](float) { journal.push_back("timer"); }, "t");

    director()->stopAnimation();
    EXPECT_FALSE(director()->isAnimating());
    director()->queueInput([&] { journal.push_back("input while stopped"); });
    // Three frames, but a single entry: the input is delivered once, in the first of them, and the
    // timer stays silent throughout.
    frames(3);
    EXPECT_EQ(journal, (Journal{"input while stopped"}));
    // Stopped frames are not counted either.
    EXPECT_EQ(director()->getTotalFrames(), 0u);

    director()->startAnimation();
    journal.clear();
    frames(1);
    // The timer is called once, although three frames went by while the director was stopped.
    EXPECT_EQ(journal, (Journal{"timer", "render", "present"}));
    director()->setRenderer(nullptr);
}

TEST_F(DirectorTest, DestroyingTheDirectorTearsTheTreeDownAndTheNextOneIsFresh) {
    // Written by the node's destructor, so it has to outlive the node. The director is destroyed
    // within this test, well before the flag goes out of scope.
    bool gone = false;
    Scene* scene = Scene::create();
    JournalNode* node = JournalNode::create("n", &journal, &gone);
    scene->addChild(node);
    director()->runWithScene(scene);
    // The running action and the timer below are there as possible holders of the node: teardown
    // has to let go of them too, or gone would stay false.
    node->runAction(MoveBy::create(10, Vec2(1, 1)));
    node->schedule([](float) {}, "t");
    Director* old = director();
    old->end();
    EXPECT_TRUE(old->hasEnded());

    Director::destroyInstance();
    EXPECT_TRUE(gone);
    // Both end() and destroyInstance() have run by now, yet the node must exit and be cleaned up
    // exactly once.
    EXPECT_EQ(journal, (Journal{"enter n", "exit n", "cleanup n"}));
    // This query does not create a director, whereas getInstance() on the next line does, so the
    // order of the two matters.
    EXPECT_EQ(Director::getInstanceIfExists(), nullptr);
    Director* fresh = Director::getInstance();
    EXPECT_EQ(fresh->getRunningScene(), nullptr);
    EXPECT_EQ(fresh->getScheduler()->getTimerCount(), 0u);
    EXPECT_FALSE(fresh->hasEnded());
    EXPECT_EQ(fresh->getVisibleSize(), Size(0, 0));  // no view yet
}

// The fixture's frame and design size are both 1080 x 1920, so the scale is 1, the visible area is
// the whole design area and its origin is zero.
TEST_F(DirectorTest, VisibleSizeComesFromTheView) {
    EXPECT_EQ(director()->getVisibleSize(), Size(1080, 1920));
    EXPECT_EQ(director()->getWinSize(), Size(1080, 1920));
    EXPECT_EQ(director()->getVisibleOrigin(), Vec2(0, 0));
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 60);
    director()->setAnimationInterval(1.0 / 40);
    EXPECT_DOUBLE_EQ(director()->getAnimationInterval(), 1.0 / 40);
}
