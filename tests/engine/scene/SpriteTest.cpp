// Sprites: the picture decides the content size, the draw is one tinted quad, a broken
// picture is a visible placeholder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "engine/render/DrawList.h"
#include "engine/render/image/Texture.h"
#include "engine/render/image/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/runtime/DirectorFixture.h"
#include "tests/support/TempFolder.h"

using namespace engine;

namespace {

// Writes real PNG files into a temporary folder, makes sprites from them and checks size, texture
// and quads, mostly by visiting the sprite directly with an identity transform and no scene.
class SpriteTest : public enginetest::DirectorFixture {
protected:
    void SetUp() override {
        DirectorFixture::SetUp();
        ASSERT_FALSE(temp_.path().empty());
        folder_ = temp_.path();
    }
    void TearDown() override {
        // The cache outlives a single test, so it is emptied here to keep this test's pictures
        // from reaching the next one. This comes before the base class takes its own setup down.
        TextureCache::getInstance().removeAllTextures();
        DirectorFixture::TearDown();
    }
    // Writes a w x h picture and answers its path.
    std::string writePicture(const std::string& name, int w, int h) {
        const std::string path = folder_ + "/" + name;
        // Four bytes per pixel, all set to 200. The cast makes the product a std::size_t from the
        // first factor on, so it is not computed as an int.
        RefPtr<Texture> t(Texture::createWithPixels(w, h, std::vector<std::uint8_t>(std::size_t(w) * h * 4, 200)));
        EXPECT_TRUE(t->saveToPng(path));
        return path;
    }
    bptest::TempFolder temp_{"sprite-test"};
    std::string folder_;
};

}  // namespace

TEST_F(SpriteTest, TakesItsContentSizeFromThePictureAndFollowsANewOne) {
    const std::string wide = writePicture("wide.png", 30, 12);
    const std::string tall = writePicture("tall.png", 7, 50);
    RefPtr<Sprite> sprite(Sprite::create(wide));
    EXPECT_EQ(sprite->getContentSize(), Size(30, 12));
    EXPECT_EQ(sprite->getFileName(), wide);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_FALSE(sprite->getTexture()->isPlaceholder());

    // A new picture replaces the texture, the content size and the file name together.
    sprite->setTexture(tall);
    EXPECT_EQ(sprite->getContentSize(), Size(7, 50));
    EXPECT_EQ(sprite->getFileName(), tall);
    EXPECT_TRUE(logLines.empty());
}

TEST_F(SpriteTest, AMissingPictureIsALogLineAndAPlaceholderNotAFailure) {
    RefPtr<Sprite> sprite(Sprite::create("no-such-picture.png"));
    ASSERT_NE(sprite.get(), nullptr);
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_TRUE(sprite->getTexture()->isPlaceholder());
    // The placeholder has a size of its own, so a missing picture takes up space on the screen and
    // can be noticed.
    EXPECT_GT(sprite->getContentSize().width, 0);
    ASSERT_EQ(logLines.size(), 1u);
    EXPECT_NE(logLines[0].find("no-such-picture.png"), std::string::npos);
}

TEST_F(SpriteTest, DrawsOneQuadWithItsColourAndOpacityCentredOnItsPosition) {
    RefPtr<Sprite> sprite(Sprite::create());
    EXPECT_EQ(sprite->getTexture(), nullptr);
    DrawList empty;
    sprite->visit(empty, AffineTransform::IDENTITY);
    EXPECT_TRUE(empty.empty());  // no picture, nothing drawn

    // With the default anchor in the middle, a 20 x 10 picture at (100, 100) reaches 10 to each
    // side and 5 up and down, from (90, 95) to (110, 105).
    sprite->setTexture(Texture::createWithPixels(20, 10, std::vector<std::uint8_t>(20 * 10 * 4, 255)));
    sprite->setPosition(100, 100);
    sprite->setColor(Color3B{255, 0, 0});
    sprite->setOpacity(100);
    DrawList list;
    sprite->visit(list, AffineTransform::IDENTITY);
    ASSERT_EQ(list.quads().size(), 1u);
    const Quad& q = list.quads()[0];
    EXPECT_EQ(q.texture, sprite->getTexture());
    EXPECT_EQ(q.color, Color4B(255, 0, 0, 100));
    EXPECT_EQ(q.corners[0], Vec2(90, 95));
    EXPECT_EQ(q.corners[2], Vec2(110, 105));
    EXPECT_LT(q.u0, q.u1);

    sprite->setFlippedX(true);
    // Visiting adds to the list, so it is cleared first; otherwise quad 0 would still be the
    // unflipped one.
    list.clear();
    sprite->visit(list, AffineTransform::IDENTITY);
    // The flip swaps the two u values, so the picture is read from right to left.
    EXPECT_GT(list.quads()[0].u0, list.quads()[0].u1);
}

TEST_F(SpriteTest, KeepsItsPictureAliveAfterTheCacheLetsGo) {
    const std::string path = writePicture("kept.png", 5, 5);
    RefPtr<Sprite> sprite(Sprite::create(path));
    // From here on the sprite's own reference has to keep the texture alive, or reading its width
    // below would touch a destroyed object.
    TextureCache::getInstance().removeAllTextures();
    ASSERT_NE(sprite->getTexture(), nullptr);
    EXPECT_EQ(sprite->getTexture()->getWidth(), 5);
}
