// A button is the size of its normal picture and draws the picture of its state: pressed while
// held (normal when it has none), disabled when switched off (normal when it has none).
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "engine/render/image/TextureCache.h"
#include "engine/ui/Button.h"

using namespace engine;

namespace {

// Creates buttons from small pictures, drives them with touches through the dispatcher and
// compares the file name and the texture of the quad they draw with what their state asks for.
class ButtonTest : public uitest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        // The three pictures differ in size, so the content size tells which of them the button
        // measured.
        writePicture("play.png", 40, 20);
        writePicture("play_hl.png", 44, 24);
        writePicture("play_off.png", 36, 16);
    }
    // Relies on the cache giving one texture per name, so that a pointer comparison identifies the
    // picture.
    const Texture* picture(const std::string& name) { return TextureCache::getInstance().addImage(name); }
    // The texture of the one quad the button draws.
    const Texture* drawnTexture() {
        const DrawList list = drawScene();
        // An ASSERT cannot be used in a function that returns a value, so the check goes on and
        // the line below must guard against an empty list itself.
        EXPECT_EQ(list.quads().size(), 1u);
        return list.quads().empty() ? nullptr : list.quads().front().texture;
    }
};

TEST_F(ButtonTest, IsTheSizeOfItsNormalPicture) {
    Button* b = Button::create("play.png", "play_hl.png", "play_off.png");
    EXPECT_EQ(b->getContentSize(), Size(40, 20));
    EXPECT_EQ(b->getNormalFile(), "play.png");
    EXPECT_EQ(b->getPressedFile(), "play_hl.png");
    EXPECT_EQ(b->getDisabledFile(), "play_off.png");
    // Reloading the normal picture changes the size as well, from 40 x 20 to 36 x 16.
    b->loadTextureNormal("play_off.png");
    EXPECT_EQ(b->getContentSize(), Size(36, 16));
}

// One state of a button and the file it must show; an empty pressed or disabled name means that
// the button has no such picture.
struct StateCase {
    const char* what;
    const char* pressed;
    const char* disabled;
    bool enabled;
    bool held;
    const char* shown;
};

TEST_F(ButtonTest, DrawsThePictureOfItsState) {
    const StateCase cases[] = {
        {"normal", "play_hl.png", "play_off.png", true, false, "play.png"},
        {"held", "play_hl.png", "play_off.png", true, true, "play_hl.png"},
        {"held without a pressed picture", "", "play_off.png", true, true, "play.png"},
        {"disabled", "play_hl.png", "play_off.png", false, false, "play_off.png"},
        {"disabled without a disabled picture", "play_hl.png", "", false, false, "play.png"},
    };
    for (const StateCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The button of the case before must go, since drawnTexture expects a single quad from the
        // whole scene.
        scene->removeAllChildren();
        Button* b = Button::create("play.png", c.pressed, c.disabled);
        b->setPosition(Vec2(100, 100));
        scene->addChild(b);
        b->setEnabled(c.enabled);
        // The touch lands on the button's centre and stays down during the checks, because the
        // pressed picture shows only while the button is held.
        if (c.held) dispatcher().dispatchTouchBegan(0, {100, 100});
        EXPECT_EQ(b->getCurrentFile(), c.shown);
        EXPECT_EQ(drawnTexture(), picture(c.shown));
        // The touch is ended before the next case, which begins with the same touch id.
        if (c.held) dispatcher().dispatchTouchEnded(0, {100, 100});
    }
}

TEST_F(ButtonTest, DrawsOverItsContentRectangleWithItsColourAndOpacity) {
    Button* b = Button::create("play.png");
    b->setAnchorPoint(Vec2(0, 0));
    b->setPosition(Vec2(10, 20));
    // With the anchor in the lower left corner, the 40 x 20 picture grows to 80 x 40 away from
    // (10, 20), so the far corner is (90, 60). The corners run counterclockwise from the lower
    // left.
    b->setScale(2);
    b->setColor(Color3B{255, 128, 0});
    b->setOpacity(100);
    scene->addChild(b);
    const DrawList list = drawScene();
    ASSERT_EQ(list.quads().size(), 1u);
    const Quad& q = list.quads().front();
    EXPECT_EQ(q.corners[0], Vec2(10, 20));
    EXPECT_EQ(q.corners[1], Vec2(90, 20));
    EXPECT_EQ(q.corners[2], Vec2(90, 60));
    EXPECT_EQ(q.corners[3], Vec2(10, 60));
    EXPECT_EQ(q.color, Color4B(255, 128, 0, 100));
    // The texture range from 0 to 1 both ways means that the whole picture is drawn.
    EXPECT_EQ((std::vector<float>{q.u0, q.v0, q.u1, q.v1}), (std::vector<float>{0, 0, 1, 1}));
}

TEST_F(ButtonTest, ADisabledButtonTakesNoTouchAndDoesNotClick) {
    Button* b = Button::create("play.png", "play_hl.png");
    b->setPosition(Vec2(100, 100));
    int clicks = 0;
    b->addClickEventListener([&](Ref*) { ++clicks; });
    scene->addChild(b);
    b->setEnabled(false);
    dispatcher().dispatchTouchBegan(0, {100, 100});
    EXPECT_FALSE(b->isHighlighted());
    // Disabled without a disabled picture, the button falls back to the normal one, and the touch
    // does not bring up the pressed one.
    EXPECT_EQ(b->getCurrentFile(), "play.png");
    dispatcher().dispatchTouchEnded(0, {100, 100});
    EXPECT_EQ(clicks, 0);
    // The listener stayed in place while the button was off, so enabling it is enough for the next
    // tap to count as the first click.
    b->setEnabled(true);
    tap({100, 100});
    EXPECT_EQ(clicks, 1);
}

TEST_F(ButtonTest, AnEmptyNameLeavesThatPictureAsItIs) {
    Button* b = Button::create("play.png", "play_hl.png", "play_off.png");
    // The first two names are empty and leave their pictures alone; the third is given and
    // replaces play_off.png.
    b->loadTextures("", "", "play.png");
    EXPECT_EQ(b->getNormalFile(), "play.png");
    EXPECT_EQ(b->getPressedFile(), "play_hl.png");
    EXPECT_EQ(b->getDisabledFile(), "play.png");
}

TEST_F(ButtonTest, AMissingPictureIsLoggedAndDrawnAsAVisiblePlaceholder) {
    Button* b = Button::create("nowhere.png");
    scene->addChild(b);
    EXPECT_FALSE(logLines.empty());
    const Texture* shown = drawnTexture();
    ASSERT_NE(shown, nullptr);
    EXPECT_TRUE(shown->isPlaceholder());
    // The size follows the placeholder, so the button still covers the area it draws.
    EXPECT_EQ(b->getContentSize(), Size(static_cast<float>(shown->getWidth()), static_cast<float>(shown->getHeight())));
}

TEST_F(ButtonTest, AButtonWithoutPicturesDrawsNothing) {
    // No picture means no quad at all, not even a placeholder, which is kept for a picture that
    // was named but could not be loaded.
    scene->addChild(Button::create());
    EXPECT_TRUE(drawScene().empty());
}

}  // namespace
