// Scene nodes draw the expected pixels at the expected places: sprites, coloured layers,
// particles, and trees of them, drawn off screen.
#include <gtest/gtest.h>

#include <fstream>

#include "engine/base/Random.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using engine::Color4B;
using engine::Vec2;
using rendertest::Frame;
using rendertest::Pixel;

using NodeDrawingTest = rendertest::NodeDrawingFixture;

TEST_F(NodeDrawingTest, SpriteDrawsItsPictureUprightCentredOnItsPosition) {
    writeQuadrants("quad.png", 20, 20);
    engine::Sprite* sprite = engine::Sprite::create("quad.png");
    sprite->setPosition(40, 30);
    root->addChild(sprite);
    const Frame f = draw(root, 80, 60);
    // The picture spans (30..50, 20..40).
    EXPECT_EQ(f.at(35, 35), rendertest::kRed);
    // y counts upward in the frame, so y 35 falls in the upper half of the picture and y 25 in the
    // lower. Each sample lies 5 pixels inside the picture's edges, at the middle of its quadrant.
    EXPECT_EQ(f.at(45, 35), rendertest::kGreen);
    EXPECT_EQ(f.at(35, 25), rendertest::kBlue);
    EXPECT_EQ(f.at(45, 25), rendertest::kYellow);
    // These three points lie 3 pixels outside the left, right and top edges, so a picture drawn
    // too large or off its place would light one of them.
    EXPECT_EQ(f.at(27, 30), rendertest::kBlack);
    EXPECT_EQ(f.at(53, 30), rendertest::kBlack);
    EXPECT_EQ(f.at(40, 43), rendertest::kBlack);
}

TEST_F(NodeDrawingTest, ScaledFlippedAndTintedSpritesChangeOnlyWhatTheyShould) {
    writeQuadrants("quad.png", 10, 10);
    writePicture("white.png", 4, 4, [](int, int) { return rendertest::kWhite; });
    engine::Sprite* big = engine::Sprite::create("quad.png");
    big->setPosition(20, 20);
    // The sprite scales about its centre: 10 * 3 = 30 points, 15 to each side of 20.
    big->setScale(3);  // spans 5..35
    // The flip mirrors the picture inside the same rectangle; only the left and right quadrants
    // change places.
    big->setFlippedX(true);
    root->addChild(big);
    engine::Sprite* tinted = engine::Sprite::create("white.png");
    tinted->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    tinted->setPosition(50, 10);
    // The tint multiplies the picture's colour by channel. On white that gives the tint itself,
    // (0, 200, 255), so the pixel can be compared exactly.
    tinted->setColor(engine::Color3B{0, 200, 255});
    root->addChild(tinted);
    const Frame f = draw(root, 60, 40);
    EXPECT_EQ(f.at(10, 30), rendertest::kGreen);  // mirrored: the top right quadrant now on the left
    EXPECT_EQ(f.at(30, 30), rendertest::kRed);
    EXPECT_EQ(f.at(10, 8), rendertest::kYellow);
    EXPECT_EQ(f.at(3, 20), rendertest::kBlack);
    EXPECT_EQ(f.at(52, 12), (Pixel{0, 200, 255, 255}));
    EXPECT_EQ(f.at(52, 16), rendertest::kBlack);  // 4 points tall, from y 10
}

TEST_F(NodeDrawingTest, ColouredLayerFillsItsRectangleFromItsBottomLeftCorner) {
    engine::LayerColor* layer = engine::LayerColor::create(Color4B(0, 128, 255, 255), 30, 20);
    // The layer covers (10..40, 5..25). The samples (11, 6) and (39, 24) sit just inside opposite
    // corners, and a layer centred on its position would miss the second one.
    layer->setPosition(10, 5);
    root->addChild(layer);
    engine::LayerColor* veil = engine::LayerColor::create(Color4B(255, 255, 255, 128), 10, 10);
    veil->setPosition(45, 5);
    root->addChild(veil);
    const Frame f = draw(root, 60, 30);
    EXPECT_EQ(f.at(11, 6), (Pixel{0, 128, 255, 255}));
    EXPECT_EQ(f.at(39, 24), (Pixel{0, 128, 255, 255}));
    EXPECT_EQ(f.at(9, 10), rendertest::kBlack);
    EXPECT_EQ(f.at(20, 26), rendertest::kBlack);
    // White at alpha 128 over black gives 255 * 128 / 255 = 128 in each channel. The comparison is
    // a near one because blending may round differently.
    EXPECT_TRUE(rendertest::near(f.at(50, 10), Pixel{128, 128, 128, 255})) << f.at(50, 10);
}

TEST_F(NodeDrawingTest, ChildrenDrawOverTheirParentAndByZOrder) {
    engine::LayerColor* back = engine::LayerColor::create(Color4B(255, 0, 0, 255), 40, 40);
    root->addChild(back);
    engine::LayerColor* front = engine::LayerColor::create(Color4B(0, 255, 0, 255), 20, 20);
    engine::LayerColor* under = engine::LayerColor::create(Color4B(0, 0, 255, 255), 20, 20);
    // A child with a positive order is drawn after its parent, one with a negative order before
    // it. Here the order is under, back, front, so the corner they share ends up green.
    back->addChild(front, 1);
    back->addChild(under, -1);  // behind its parent: hidden
    engine::LayerColor* hidden = engine::LayerColor::create(Color4B(255, 255, 0, 255), 10, 10);
    hidden->setPosition(30, 30);
    // With order 2 this layer would be the last one drawn and turn (35, 35) yellow; red there
    // shows that it was left out.
    hidden->setVisible(false);
    back->addChild(hidden, 2);
    const Frame f = draw(root, 40, 40);
    EXPECT_EQ(f.at(5, 5), rendertest::kGreen);
    EXPECT_EQ(f.at(30, 5), rendertest::kRed);
    EXPECT_EQ(f.at(35, 35), rendertest::kRed);
}

TEST_F(NodeDrawingTest, MissingPictureShowsTheCheckerWhereThePictureWouldBe) {
    engine::Sprite* sprite = engine::Sprite::create("nowhere.png");
    ASSERT_NE(sprite, nullptr);
    sprite->setAnchorPoint(Vec2::ANCHOR_BOTTOM_LEFT);
    root->addChild(sprite);
    const Frame f = draw(root, 100, 100);
    const Pixel magenta{255, 0, 255, 255};
    // The test does not depend on which of the checker's two colours comes first, so it accepts
    // either at this point.
    const Pixel corner = f.at(2, 2);
    EXPECT_TRUE(corner == magenta || corner == rendertest::kWhite) << corner;
    // Creating and drawing the sprite together must report the missing file once, not once per
    // use.
    EXPECT_EQ(logLinesStartingWith("texture: cannot load nowhere.png").size(), 1u);
}

TEST_F(NodeDrawingTest, RunningParticlesDrawWhereTheyAreEmittedAndNowhereElse) {
    // Speed 0 and equal start and end sizes keep each particle where it was emitted at a constant
    // size, so only the position variance decides where pixels light up.
    const std::string plist =
        "<plist version=\"1.0\"><dict>"
        "<key>maxParticles</key><integer>40</integer>"
        "<key>emissionRate</key><real>200</real>"
        "<key>lifespan</key><real>5</real>"
        "<key>speed</key><real>0</real>"
        "<key>startSize</key><real>8</real><key>endSize</key><real>8</real>"
        "<key>positionVariance</key><array><real>10</real><real>10</real></array>"
        "<key>startColor</key><array><real>1</real><real>1</real><real>1</real><real>1</real></array>"
        "<key>endColor</key><array><real>1</real><real>1</real><real>1</real><real>1</real></array>"
        "</dict></plist>";
    {
        // The inner block closes the stream, which writes out its buffer; the file must be
        // complete before the particle system reads it.
        std::ofstream out(folder + "/spark.plist");
        out << plist;
    }
    // A fixed seed makes the random positions the same in every run, so the pixel counts below are
    // repeatable.
    engine::Random::seedEffects(7);
    engine::ParticleSystem* sparks = engine::ParticleSystem::create("spark.plist");
    ASSERT_NE(sparks, nullptr);
    sparks->setPosition(30, 30);
    root->addChild(sparks);
    // Ten steps of 0.05 make half a second. At 200 per second that is time for 100 particles, more
    // than the maximum of 40, and with a lifespan of 5 seconds none has expired yet.
    for (int i = 0; i < 10; ++i) sparks->update(0.05f);
    ASSERT_GT(sparks->getParticleCount(), 5u);
    const Frame f = draw(root, 100, 60);
    // Particles stay within the variance (10) plus half their size (4) of the emitter.
    EXPECT_GT(litPixels(f, 16, 16, 44, 44), 20);
    // The farthest reach to the right is 30 + 10 + 4 = 44, so the area from x 50 on must stay
    // black.
    EXPECT_EQ(litPixels(f, 50, 0, 100, 60), 0);
}

}  // namespace
