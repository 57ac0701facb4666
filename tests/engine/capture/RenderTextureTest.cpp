// Render to texture: node trees drawn at the target's origin, saved as PNGs in the writable
// folder during the frame's completion phase, with the callback run on success and on failure.
#include "engine/capture/RenderTexture.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/LayerColor.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using engine::Color4B;
using rendertest::Pixel;

// Filled in by the save callback. The number of calls is kept apart from the outcome, so that a
// callback that never ran can be told from one that reported failure.
struct SaveResult {
    int calls = 0;
    std::string path;
    bool written = false;
    engine::RenderTexture* target = nullptr;
};

class RenderTextureTest : public rendertest::RenderFixture {
protected:
    // The callback holds a reference to the result, so the result must outlive the frame in which
    // the save runs.
    engine::RenderTexture::SaveCallback recorder(SaveResult& result) {
        return [&result](engine::RenderTexture* target, const std::string& path, bool written) {
            ++result.calls;
            result.path = path;
            result.written = written;
            result.target = target;
        };
    }
    void runFrame() { engine::Director::getInstance()->mainLoop(1.0f / 60); }

    // Reads four bytes per pixel from rows stored top first, while nodes are drawn with y going
    // up. In a picture 64 wide, pixel (2, 30) starts at byte (30 * 64 + 2) * 4 = 7688. With a
    // height of 32, row 30 from the top is drawn row 1 from the bottom.
    Pixel pixelOf(const engine::Texture& t, int x, int yFromTop) {
        const std::size_t i = (static_cast<std::size_t>(yFromTop) * t.getWidth() + x) * 4;
        const auto& p = t.getPixels();
        return {p[i], p[i + 1], p[i + 2], p[i + 3]};
    }
};

TEST_F(RenderTextureTest, SavesADecodablePngOfTheAskedSizeDuringTheCompletionPhase) {
    engine::RenderTexture* target = engine::RenderTexture::create(64, 32);
    ASSERT_NE(target, nullptr);
    EXPECT_EQ(target->getPixelWidth(), 64);
    EXPECT_EQ(target->getPixelHeight(), 32);
    // At the origin the layer covers columns 0 to 15 and, counted from the top, rows 24 to 31. Of
    // the two pixels checked below, (2, 30) lies inside it and (40, 10) outside.
    engine::LayerColor* layer = engine::LayerColor::create(Color4B(0, 0, 255, 255), 16, 8);
    target->begin();
    target->drawNode(layer);
    target->end();

    SaveResult result;
    target->saveToFile("score.png", recorder(result));
    EXPECT_EQ(result.calls, 0);  // not before the frame's completion phase
    runFrame();
    ASSERT_EQ(result.calls, 1);
    EXPECT_TRUE(result.written);
    EXPECT_EQ(result.target, target);
    EXPECT_EQ(result.path, engine::FileUtils::getInstance().getWritablePath() + "score.png");

    // Loading the file back checks the encoding as well as the drawing, since the pixels compared
    // are those decoded from the PNG.
    engine::Texture* saved = engine::Texture::createWithFile(result.path);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->getWidth(), 64);
    EXPECT_EQ(saved->getHeight(), 32);
    EXPECT_EQ(pixelOf(*saved, 2, 30), (Pixel{0, 0, 255, 255}));  // the layer, bottom left
    EXPECT_EQ(pixelOf(*saved, 40, 10).a, 0);                     // the rest stays transparent
    runFrame();
    EXPECT_EQ(result.calls, 1);  // the step runs once
}

TEST_F(RenderTextureTest, DrawsTheNodeAtTheOriginWhateverItsPositionAndParent) {
    engine::Node* parent = engine::Node::create();
    // The parent is created autoreleased, so the test takes a reference of its own to keep it and
    // its child beyond any clearing of the pool. The release at the end gives it back.
    parent->retain();
    // With this offset and scale applied, the sprite would fall wholly outside the 32 x 32 target,
    // so any use of the parent's transform shows as missing pixels.
    parent->setPosition(300, 300);
    parent->setScale(5);
    writeQuadrants("quad.png", 8, 8);
    engine::Sprite* sprite = engine::Sprite::create("quad.png");
    // The anchor at the bottom left makes the sprite grow up and right from the origin. Scaled, it
    // fills columns 0 to 15 and rows 16 to 31 from the top, each quadrant being 8 x 8. So (3, 18)
    // falls in the top left quadrant and (12, 28) in the bottom right one.
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    sprite->setPosition(500, 700);
    sprite->setScale(2);  // its own scale still applies: 16 x 16
    parent->addChild(sprite);

    engine::RenderTexture* target = engine::RenderTexture::create(32, 32);
    target->begin();
    target->drawNode(sprite);
    target->end();
    SaveResult result;
    target->saveToFile("sprite.png", recorder(result));
    runFrame();
    ASSERT_TRUE(result.written);
    engine::Texture* saved = engine::Texture::createWithFile(result.path);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(pixelOf(*saved, 3, 18), rendertest::kRed);      // top left of the picture
    EXPECT_EQ(pixelOf(*saved, 12, 28), rendertest::kYellow);  // bottom right of the picture
    EXPECT_EQ(pixelOf(*saved, 20, 10).a, 0);
    parent->release();
}

TEST_F(RenderTextureTest, AFailedSaveStillRunsTheCallbackWithFalse) {
    // A writable "folder" that is a plain file cannot hold the picture.
    const std::string blocker = folder + "/blocker";
    {
        std::ofstream out(blocker);
        out << "x";
    }
    // No folder can be made below a plain file, so the write fails whatever the user's rights are,
    // even for root.
    engine::FileUtils::getInstance().setWritablePath(blocker + "/inside");
    engine::RenderTexture* target = engine::RenderTexture::create(8, 8);
    target->begin();
    target->end();
    SaveResult result;
    target->saveToFile("score.png", recorder(result));
    // Cleared just before the frame, so that the single line counted below comes from this save.
    logLines.clear();
    runFrame();
    ASSERT_EQ(result.calls, 1);
    EXPECT_FALSE(result.written);
    // A failed save still reports the full path it tried, not an empty one.
    EXPECT_EQ(result.path, blocker + "/inside/score.png");
    EXPECT_EQ(logLinesStartingWith("renderer: cannot write").size(), 1u);
}

TEST_F(RenderTextureTest, TheTargetOutlivesItsOwnersUntilThePendingSaveHasRun) {
    // Declared outside the block because the callback writes to it after the block has ended.
    SaveResult result;
    {
        engine::RenderTexture* target = engine::RenderTexture::create(8, 8);
        target->begin();
        target->drawNode(engine::LayerColor::create(Color4B(255, 0, 0, 255), 8, 8));
        target->end();
        target->saveToFile("late.png", recorder(result));
    }
    // This drops the pool's references to the target and the layer before anything is saved. The
    // pending save must keep the target alive on its own, or the frame below would use a deleted
    // object.
    engine::AutoreleasePool::current().clear();  // the creator's reference is gone
    runFrame();
    ASSERT_EQ(result.calls, 1);
    EXPECT_TRUE(result.written);
    engine::Texture* saved = engine::Texture::createWithFile(result.path);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(pixelOf(*saved, 4, 4), rendertest::kRed);
}

TEST_F(RenderTextureTest, DrawingsLeftOpenAreSavedEvenAfterTheirNodesAreGone) {
    writePicture("green.png", 4, 4, [](int, int) { return rendertest::kGreen; });
    engine::RenderTexture* target = engine::RenderTexture::create(8, 8);
    engine::Sprite* sprite = engine::Sprite::create("green.png");
    sprite->setAnchorPoint(engine::Vec2::ANCHOR_BOTTOM_LEFT);
    // Doubled from 4 x 4, the picture fills the whole target, so both corners checked below must
    // be green.
    sprite->setScale(2);
    target->begin();
    target->drawNode(sprite);  // no end(): the save finishes the picture
    SaveResult result;
    target->saveToFile("open.png", recorder(result));
    // The cache gives up its reference to the picture first and the pool then lets the sprite go.
    // The open drawing must by then hold the texture itself or have finished with it, since the
    // save runs only in the next frame.
    engine::TextureCache::getInstance().removeAllTextures();
    engine::AutoreleasePool::current().clear();  // the sprite and, with it, its picture's last owner go
    runFrame();
    ASSERT_TRUE(result.written);
    engine::Texture* saved = engine::Texture::createWithFile(result.path);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(pixelOf(*saved, 1, 1), rendertest::kGreen);
    EXPECT_EQ(pixelOf(*saved, 6, 6), rendertest::kGreen);
}

TEST_F(RenderTextureTest, HalfTransparentDrawingOnTheTransparentTargetKeepsItsColour) {
    engine::RenderTexture* target = engine::RenderTexture::create(8, 8);
    target->begin();
    // White covers only the lower half, rows 4 to 7 from the top, while red covers everything.
    // Pixel (1, 1) thus shows red alone and (1, 6) red over white.
    target->drawNode(engine::LayerColor::create(Color4B(255, 255, 255, 128), 8, 4));
    engine::LayerColor* overlap = engine::LayerColor::create(Color4B(255, 0, 0, 128), 8, 8);
    target->drawNode(overlap);
    target->end();
    SaveResult result;
    target->saveToFile("veil.png", recorder(result));
    runFrame();
    ASSERT_TRUE(result.written);
    engine::Texture* saved = engine::Texture::createWithFile(result.path);
    ASSERT_NE(saved, nullptr);
    // Red alone at half alpha over nothing stays pure red (not darkened towards black).
    EXPECT_TRUE(rendertest::near(pixelOf(*saved, 1, 1), Pixel{255, 0, 0, 128})) << pixelOf(*saved, 1, 1);
    // Red over white, both half transparent: 3/4 covered, two thirds of it red.
    EXPECT_TRUE(rendertest::near(pixelOf(*saved, 1, 6), Pixel{255, 85, 85, 192})) << pixelOf(*saved, 1, 6);
}

TEST_F(RenderTextureTest, BeginStartsAFreshTransparentPicture) {
    engine::RenderTexture* target = engine::RenderTexture::create(4, 4);
    target->begin();
    target->drawNode(engine::LayerColor::create(Color4B(255, 0, 0, 255), 4, 4));
    target->end();
    // The second begin() must discard the red drawing even though no frame has run and nothing has
    // been saved since. If drawings piled up across begin() calls, the pixel below would be
    // opaque.
    target->begin();
    target->end();
    SaveResult result;
    target->saveToFile("blank.png", recorder(result));
    runFrame();
    ASSERT_TRUE(result.written);
    engine::Texture* saved = engine::Texture::createWithFile(result.path);
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(pixelOf(*saved, 1, 1).a, 0);
}

}  // namespace
