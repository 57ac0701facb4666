// The fixed-width policy: scale from the widths, the visible height from the frame's shape.
#include <gtest/gtest.h>

#include "engine/base/Ref.h"
#include "engine/runtime/GLView.h"

using namespace engine;

TEST(GLView, FixedWidthFillsTheFrameWidthAndRoundsTheVisibleHeightUp) {
    const struct {
        Size frame;
        Size design;
        float scale;
        Size visible;
    } cases[] = {
        {{540, 960}, {1080, 1920}, 0.5f, {1080, 1920}},       // a phone at half size
        {{1080, 1700}, {1080, 1920}, 1, {1080, 1700}},        // a shorter phone sees less height
        {{768, 1024}, {1536, 2048}, 0.5f, {1536, 2048}},      // a tablet
        {{720, 1280}, {1080, 1920}, 2 / 3.0f, {1080, 1920}},  // a scale that is not exact in binary
        {{1080, 2340}, {1080, 1920}, 1, {1080, 2340}},        // a tall phone sees more
        {{500, 1001}, {1000, 2000}, 0.5f, {1000, 2002}},
        {{500, 1001.5f}, {1000, 2000}, 0.5f, {1000, 2003}},  // a part point counts as a whole one
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.frame.width << "x" << c.frame.height);
        RefPtr<GLView> view(GLView::createWithRect("v", Rect({0, 0}, c.frame)));
        view->setDesignResolutionSize(c.design.width, c.design.height, ResolutionPolicy::FIXED_WIDTH);
        EXPECT_FLOAT_EQ(view->getScale(), c.scale);
        EXPECT_EQ(view->getVisibleSize(), c.visible);
        EXPECT_EQ(view->getDesignResolutionSize(), c.visible);
        EXPECT_EQ(view->getFrameSize(), c.frame);
    }
}

TEST(GLView, AFrameResizeReappliesThePolicy) {
    RefPtr<GLView> view(GLView::createWithRect("v", Rect(0, 0, 540, 960)));
    view->setDesignResolutionSize(1080, 1920, ResolutionPolicy::FIXED_WIDTH);
    view->setFrameSize(1080, 1700);
    EXPECT_EQ(view->getVisibleSize(), Size(1080, 1700));
    EXPECT_FLOAT_EQ(view->getScale(), 1);
}

TEST(GLView, WithoutADesignResolutionOnePointIsOnePixel) {
    RefPtr<GLView> view(GLView::create("plain"));
    EXPECT_EQ(view->getViewName(), "plain");
    EXPECT_EQ(view->getVisibleSize(), view->getFrameSize());
    EXPECT_FLOAT_EQ(view->getScale(), 1);
}

TEST(GLView, MapsFramePixelsFromTheTopLeftToDesignPointsFromTheBottomLeft) {
    RefPtr<GLView> view(GLView::createWithRect("v", Rect(0, 0, 540, 960)));
    view->setDesignResolutionSize(1080, 1920, ResolutionPolicy::FIXED_WIDTH);
    EXPECT_EQ(view->frameToDesign({0, 0}), Vec2(0, 1920));
    EXPECT_EQ(view->frameToDesign({270, 960}), Vec2(540, 0));
    EXPECT_EQ(view->frameToDesign({100, 200}), Vec2(200, 1520));
}
