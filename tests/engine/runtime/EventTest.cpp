// A touch remembers where it started and where it was one move ago.
#include <gtest/gtest.h>

#include "engine/runtime/Event.h"

using namespace engine;

TEST(Touch, TheFirstInfoStartsTheTouchAndLaterOnesMoveIt) {
    Touch touch;
    touch.setTouchInfo(4, {3, 4});
    EXPECT_EQ(touch.getId(), 4);
    EXPECT_EQ(touch.getStartLocation(), Vec2(3, 4));
    EXPECT_EQ(touch.getPreviousLocation(), Vec2(3, 4));
    touch.setTouchInfo(4, {10, 1});
    // It takes three infos to tell the start from the previous point. After (3, 4), (10, 1) and
    // (12, 0) the start is still the first, the previous location is the second, and the delta is
    // (12 - 10, 0 - 1) = (2, -1).
    touch.setTouchInfo(4, {12, 0});
    EXPECT_EQ(touch.getStartLocation(), Vec2(3, 4));
    EXPECT_EQ(touch.getPreviousLocation(), Vec2(10, 1));
    EXPECT_EQ(touch.getLocation(), Vec2(12, 0));
    EXPECT_EQ(touch.getDelta(), Vec2(2, -1));
}

TEST(Touch, ResetStartsOverAtTheNewPoint) {
    Touch touch;
    touch.setTouchInfo(1, {1, 1});
    touch.setTouchInfo(1, {5, 5});
    // The touch stands at (5, 5) here, so a reset that kept the old point would answer (5, 5) as
    // the previous location and (2, 3) as the delta.
    touch.reset(2, {7, 8});
    EXPECT_EQ(touch.getId(), 2);
    EXPECT_EQ(touch.getStartLocation(), Vec2(7, 8));
    EXPECT_EQ(touch.getPreviousLocation(), Vec2(7, 8));
    EXPECT_EQ(touch.getDelta(), Vec2(0, 0));
}

TEST(EventListener, ListenersAreMadeEnabledAndOfTheirKind) {
    RefPtr<EventListenerTouchOneByOne> touch(EventListenerTouchOneByOne::create());
    RefPtr<EventListenerKeyboard> keys(EventListenerKeyboard::create());
    EXPECT_EQ(touch->getType(), EventListener::Type::TOUCH_ONE_BY_ONE);
    EXPECT_EQ(keys->getType(), EventListener::Type::KEYBOARD);
    EXPECT_TRUE(touch->isEnabled());
    EXPECT_FALSE(touch->isSwallowTouches());
    AutoreleasePool::current().clear();
}
