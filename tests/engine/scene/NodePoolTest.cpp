// A node kept in a pool comes back as a new one: out of its tree, with no action, timer or
// listener of its last use and the common look of a new node, so reuse cannot carry one game
// into the next.
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Event.h"
#include "engine/scene/NodePool.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/ui/UiTestSupport.h"

using namespace engine;

namespace {

class NodePoolTest : public uitest::UiFixture {
protected:
    void frames(int n) {
        for (int i = 0; i < n; ++i) Director::getInstance()->mainLoop(0.1f);
    }

    // A sprite in the scene in the middle of a use: moving, counting, listening, and restyled.
    Sprite* busySprite() {
        Sprite* sprite = Sprite::create("cell.png");
        scene->addChild(sprite, 5, "busy");
        sprite->setPosition(100, 100);
        sprite->runAction(RepeatForever::create(MoveBy::create(1, Vec2(50, 0))));
        sprite->schedule([this](float) { ++ticks; }, "count", 0);
        auto* listener = EventListenerTouchOneByOne::create();
        listener->onTouchBegan = [this](Touch*, Event*) {
            ++touches;
            return true;
        };
        dispatcher().addEventListenerWithSceneGraphPriority(listener, sprite);
        sprite->setOpacity(40);
        sprite->setScale(3, 2);
        sprite->setVisible(false);
        sprite->setColor(Color3B{255, 0, 0});
        sprite->setTag(7);
        return sprite;
    }

    int ticks = 0;
    int touches = 0;
};

TEST_F(NodePoolTest, APooledNodeComesBackWithNothingLeftOfItsLastUse) {
    writePicture("cell.png", 40, 40);
    NodePool<Sprite> pool(4);
    Sprite* sprite = busySprite();
    frames(2);
    ASSERT_GT(ticks, 0);
    pool.give(sprite);
    EXPECT_EQ(scene->getChildByName("busy"), nullptr);
    EXPECT_EQ(pool.size(), 1u);

    Sprite* again = pool.take();
    ASSERT_EQ(again, sprite);
    EXPECT_EQ(pool.size(), 0u);
    EXPECT_EQ(again->getParent(), nullptr);
    EXPECT_EQ(again->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(again->isScheduled("count"));
    EXPECT_EQ(again->getOpacity(), 255);
    EXPECT_EQ(again->getScaleX(), 1);
    EXPECT_EQ(again->getScaleY(), 1);
    EXPECT_TRUE(again->isVisible());
    EXPECT_EQ(again->getColor(), (Color3B{255, 255, 255}));
    EXPECT_EQ(again->getTag(), -1);
    EXPECT_EQ(again->getName(), "");
    EXPECT_EQ(again->getLocalZOrder(), 0);
    EXPECT_EQ(again->getPosition(), Vec2(0, 0));

    // In a tree again it neither moves, counts nor answers the touches of its last use.
    scene->addChild(again);
    again->setPosition(100, 100);
    const int ticksBefore = ticks;
    frames(3);
    EXPECT_EQ(again->getPosition(), Vec2(100, 100));
    EXPECT_EQ(ticks, ticksBefore);
    tap(Vec2(100, 100));
    EXPECT_EQ(touches, 0);
}

TEST_F(NodePoolTest, APoolKeepsNoMoreThanItsCapacityAndAnEmptyPoolAnswersNull) {
    writePicture("cell.png", 40, 40);
    NodePool<Sprite> pool(2);
    EXPECT_EQ(pool.take(), nullptr);
    std::vector<Sprite*> made;
    for (int i = 0; i < 3; ++i) {
        made.push_back(Sprite::create("cell.png"));
        scene->addChild(made.back());
    }
    for (Sprite* sprite : made) pool.give(sprite);
    EXPECT_EQ(pool.size(), 2u);
    EXPECT_TRUE(scene->getChildren().empty());
    EXPECT_EQ(pool.take(), made[1]);
    EXPECT_EQ(pool.take(), made[0]);
    EXPECT_EQ(pool.take(), nullptr);
}

}  // namespace
