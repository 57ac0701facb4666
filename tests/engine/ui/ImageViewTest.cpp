// An image view shows a picture at its own size, or, with nine-slice on, stretched to any
// size with its corners kept; it does not take touches meant for what lies under it.
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/image/TextureCache.h"
#include "engine/runtime/Event.h"
#include "engine/ui/ImageView.h"

using namespace engine;

namespace {

// Places image views made from two small pictures and checks the quads they draw: one for a plain
// picture, up to nine when the picture is sliced, with both the places on screen and the parts of
// the texture.
class ImageViewTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        writePicture("panel.png", 30, 30);
        writePicture("tall.png", 30, 60);
    }
    ImageView* place(const std::string& file) {
        ImageView* v = ImageView::create(file);
        // Anchored at its lower left corner, a view left at the origin has quad corners that can
        // be read directly as distances within the view.
        v->setAnchorPoint(Vec2(0, 0));
        scene->addChild(v);
        return v;
    }
};

TEST_F(ImageViewTest, IsTheSizeOfItsPictureAndFollowsANewOne) {
    ImageView* v = ImageView::create("panel.png");
    EXPECT_EQ(v->getContentSize(), Size(30, 30));
    EXPECT_EQ(v->getFileName(), "panel.png");
    EXPECT_EQ(v->getTexture(), TextureCache::getInstance().addImage("panel.png"));
    v->loadTexture("tall.png");
    EXPECT_EQ(v->getContentSize(), Size(30, 60));
    EXPECT_EQ(v->getFileName(), "tall.png");
}

TEST_F(ImageViewTest, ASizeAskedForWithoutNineSliceWaitsUntilNineSliceIsOn) {
    ImageView* v = ImageView::create("panel.png");
    // The size is remembered although it has no effect yet; it comes into force when nine-slice is
    // switched on below.
    v->setContentSize(Size(200, 100));
    EXPECT_EQ(v->getContentSize(), Size(30, 30));
    v->setScale9Enabled(true);
    EXPECT_EQ(v->getContentSize(), Size(200, 100));
    // While nine-slice is on, a new picture does not touch the size that was asked for.
    v->loadTexture("tall.png");
    EXPECT_EQ(v->getContentSize(), Size(200, 100));
    // Switching it off goes back to the size of the picture shown now, 30 x 60, and not to that of
    // the first one.
    v->setScale9Enabled(false);
    EXPECT_EQ(v->getContentSize(), Size(30, 60));
}

TEST_F(ImageViewTest, WithoutNineSliceDrawsTheWholePictureAsOneQuad) {
    ImageView* v = place("panel.png");
    v->setPosition(Vec2(5, 6));
    v->setOpacity(128);
    const DrawList list = drawScene();
    ASSERT_EQ(list.quads().size(), 1u);
    const Quad& q = list.quads()[0];
    EXPECT_EQ(q.texture, v->getTexture());
    EXPECT_EQ(q.corners[0], Vec2(5, 6));
    // The far corner is the position plus the picture's size: 5 + 30 and 6 + 30.
    EXPECT_EQ(q.corners[2], Vec2(35, 36));
    EXPECT_EQ(q.color, Color4B(255, 255, 255, 128));
}

// Four edges bound three columns or rows, so cell i lies between edges i and i + 1. The
// destination rows fall from top to bottom because y grows upwards, while the texture rows rise
// because v is counted from the top.
struct SliceCase {
    const char* what;
    const char* file;
    Rect insets;
    Size size;
    float dx[4];  // destination column edges, left to right
    float dy[4];  // destination row edges, top to bottom
    float su[4];  // source column edges as texture fractions
    float sv[4];  // source row edges as texture fractions, from the top
};

TEST_F(ImageViewTest, NineSliceKeepsTheCornersAndStretchesTheEdgesAndCentre) {
    const float third = 1.0f / 3, twoThirds = 2.0f / 3;
    // The insets name the centre piece from the picture's top left corner, not the four margins.
    // In the uneven case, 5, 10, 15, 20 on a 30 x 60 picture leaves caps of 5 left, 30 - 20 = 10
    // right, 10 at the top and 60 - 30 = 30 at the bottom, so a 100 x 100 view has columns at 0,
    // 5, 90, 100 and rows at 100, 90, 30, 0.
    const SliceCase cases[] = {
        {"even caps",
         "panel.png",
         Rect(10, 10, 10, 10),
         Size(100, 50),
         {0, 10, 90, 100},
         {50, 40, 10, 0},
         {0, third, twoThirds, 1},
         {0, third, twoThirds, 1}},
        {"uneven caps measured from the top-left corner",
         "tall.png",
         Rect(5, 10, 15, 20),
         Size(100, 100),
         {0, 5, 90, 100},
         {100, 90, 30, 0},
         {0, 5.0f / 30, 20.0f / 30, 1},
         {0, 10.0f / 60, 30.0f / 60, 1}},
        {"no insets means a third of each side",
         "panel.png",
         Rect(),
         Size(60, 60),
         {0, 10, 50, 60},
         {60, 50, 10, 0},
         {0, third, twoThirds, 1},
         {0, third, twoThirds, 1}},
    };
    for (const SliceCase& c : cases) {
        SCOPED_TRACE(c.what);
        scene->removeAllChildren();
        ImageView* v = place(c.file);
        v->setScale9Enabled(true);
        v->setCapInsets(c.insets);
        v->setContentSize(c.size);
        const DrawList list = drawScene();
        ASSERT_EQ(list.quads().size(), 9u);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // The quads come row by row from the top, and from left to right within a row.
                const Quad& q = list.quads()[static_cast<std::size_t>(row * 3 + col)];
                SCOPED_TRACE("row " + std::to_string(row) + " column " + std::to_string(col));
                EXPECT_EQ(q.texture, v->getTexture());
                EXPECT_FLOAT_EQ(q.corners[0].x, c.dx[col]);
                // Corner 0 is the lower left, so its y is the lower edge of the row, row + 1,
                // while its x is the left edge of the column.
                EXPECT_FLOAT_EQ(q.corners[0].y, c.dy[row + 1]);
                EXPECT_FLOAT_EQ(q.corners[2].x, c.dx[col + 1]);
                EXPECT_FLOAT_EQ(q.corners[2].y, c.dy[row]);
                EXPECT_FLOAT_EQ(q.u0, c.su[col]);
                EXPECT_FLOAT_EQ(q.u1, c.su[col + 1]);
                EXPECT_FLOAT_EQ(q.v0, c.sv[row]);
                EXPECT_FLOAT_EQ(q.v1, c.sv[row + 1]);
            }
        }
    }
}

TEST_F(ImageViewTest, CapsWiderThanTheSizeShrinkToFitAndTheEmptyCentreIsNotDrawn) {
    ImageView* v = place("panel.png");
    v->setScale9Enabled(true);
    v->setCapInsets(Rect(10, 10, 10, 10));
    // The left and right caps want 10 + 10 = 20 points but the view is 10 wide, so both shrink to
    // 5 and the centre column has no width. The height of 40 still has room for all three rows,
    // which leaves 2 x 3 = 6 quads.
    v->setContentSize(Size(10, 40));
    const DrawList list = drawScene();
    ASSERT_EQ(list.quads().size(), 6u);
    for (const Quad& q : list.quads()) {
        const float w = q.corners[2].x - q.corners[0].x;
        EXPECT_FLOAT_EQ(w, 5);
        EXPECT_GE(q.corners[0].x, 0);
        EXPECT_LE(q.corners[2].x, 10);
    }
}

TEST_F(ImageViewTest, InsetsBeyondThePictureAreKeptInsideIt) {
    ImageView* v = place("panel.png");
    v->setScale9Enabled(true);
    // This centre would run from 20 to 70 in a picture of 30. What is checked is that no quad
    // reads outside the texture or draws beyond the sides of the view.
    v->setCapInsets(Rect(20, 20, 50, 50));
    v->setContentSize(Size(90, 90));
    const DrawList list = drawScene();
    ASSERT_FALSE(list.quads().empty());
    for (const Quad& q : list.quads()) {
        EXPECT_GE(q.u0, 0);
        EXPECT_LE(q.u1, 1);
        EXPECT_GE(q.v0, 0);
        EXPECT_LE(q.v1, 1);
        EXPECT_GE(q.corners[0].x, 0);
        EXPECT_LE(q.corners[2].x, 90);
    }
}

TEST_F(ImageViewTest, DoesNotSwallowTouchesUnlessTouchIsSwitchedOn) {
    int below = 0;
    auto* floor = EventListenerTouchOneByOne::create();
    floor->onTouchBegan = [&](Touch*, Event*) {
        // The listener counts the touches that reach the ground and returns false, so it never
        // claims one for itself.
        ++below;
        return false;
    };
    Node* ground = Node::create();
    scene->addChild(ground);
    dispatcher().addEventListenerWithSceneGraphPriority(floor, ground);
    // The view is added after the ground and so lies above it, which lets it take a touch first.
    ImageView* v = place("panel.png");
    int clicks = 0;
    v->addClickEventListener([&](Ref*) { ++clicks; });
    EXPECT_FALSE(v->isTouchEnabled());
    tap({15, 15});
    EXPECT_EQ(below, 1);
    v->setTouchEnabled(true);
    // Now the view takes the tap: its own click is counted and the count of the ground stays at 1.
    tap({15, 15});
    EXPECT_EQ(below, 1);
    EXPECT_EQ(clicks, 1);
}

TEST_F(ImageViewTest, WithoutAPictureDrawsNothing) {
    // An empty name asks for no picture, so there is no texture and no placeholder either.
    ImageView* v = place("");
    EXPECT_EQ(v->getTexture(), nullptr);
    EXPECT_TRUE(drawScene().empty());
}

}  // namespace
