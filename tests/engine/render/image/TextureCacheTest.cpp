// The picture cache: one decode per resolved file, placeholders for broken pictures, and the
// clean-up of pictures no node uses any more.
#include "engine/render/image/TextureCache.h"

#include <gtest/gtest.h>

#include <fstream>

#include "engine/scene/Sprite.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

// Exercises the picture cache through its one shared instance. Each test writes small pictures
// into the fixture's folder, asks for them by name, and tells a cached answer from a fresh decode
// by comparing texture pointers and the cache's count. The clean-up tests also control who holds a
// texture, through node references and the autorelease pool. The exact counts hold only if the
// cache is empty when a test begins.
class TextureCacheTest : public rendertest::RenderFixture {
protected:
    engine::TextureCache& cache = engine::TextureCache::getInstance();
};

TEST_F(TextureCacheTest, LoadsAPictureOnceThroughTheSearchOrder) {
    writeQuadrants("res/a.png", 4, 4);
    engine::FileUtils::getInstance().setSearchPaths({"res"});
    engine::Texture* first = cache.addImage("a.png");
    engine::Texture* second = cache.addImage("a.png");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(cache.getTextureCount(), 1u);
    EXPECT_EQ(first->getPath(), folder + "/res/a.png");
    EXPECT_FALSE(first->isPlaceholder());
    EXPECT_TRUE(logLines.empty());
}

TEST_F(TextureCacheTest, TheSameNameLoadsTheFileOfTheFolderNowFirstInTheSearchOrder) {
    writePicture("en/title.png", 2, 2, [](int, int) { return rendertest::kRed; });
    writePicture("zh/title.png", 3, 3, [](int, int) { return rendertest::kBlue; });
    engine::FileUtils::getInstance().setSearchPaths({"en"});
    engine::Texture* english = cache.addImage("title.png");
    // Both folders are now searched and both hold title.png, so only their order decides. A cache
    // keyed by the bare name would answer the English picture again.
    engine::FileUtils::getInstance().setSearchPaths({"zh", "en"});
    engine::Texture* chinese = cache.addImage("title.png");
    EXPECT_NE(english, chinese);
    EXPECT_EQ(english->getWidth(), 2);
    EXPECT_EQ(chinese->getWidth(), 3);
}

TEST_F(TextureCacheTest, BrokenOrMissingPicturesAreOneLogLineAndACheckerNeverNull) {
    {
        // The inner block closes the stream, so the bytes are on disk before the cache reads them.
        // The file begins like a PNG signature and then breaks off into text.
        std::ofstream out(folder + "/broken.png");
        out << "\x89PNG but not really";
    }
    for (const char* name : {"missing.png", "broken.png"}) {
        SCOPED_TRACE(name);
        // Cleared for each name, so the single line expected below belongs to this picture alone.
        logLines.clear();
        engine::Texture* t = cache.addImage(name);
        ASSERT_NE(t, nullptr);
        EXPECT_TRUE(t->isPlaceholder());
        EXPECT_GT(t->getWidth(), 0);
        // Asked again (every frame, say), it is not reported again.
        EXPECT_EQ(cache.addImage(name), t);
        ASSERT_EQ(logLines.size(), 1u);
        EXPECT_EQ(logLines[0], std::string("texture: cannot load ") + name);
    }
}

TEST_F(TextureCacheTest, RemovingUnusedTexturesDropsOnlyPicturesNoNodeHolds) {
    writeQuadrants("kept.png", 4, 4);
    writeQuadrants("dropped.png", 4, 4);
    engine::Node* root = engine::Node::create();
    root->retain();
    engine::Sprite* kept = engine::Sprite::create("kept.png");
    engine::Sprite* dropped = engine::Sprite::create("dropped.png");
    root->addChild(kept);
    root->addChild(dropped);
    // Drops the references the pool took at creation. From here the root alone keeps the sprites
    // alive, so removing one from its parent really frees it and lets go of its picture.
    engine::AutoreleasePool::current().clear();
    ASSERT_EQ(cache.getTextureCount(), 2u);

    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 2u);  // both still drawn

    dropped->removeFromParent();
    cache.removeUnusedTextures();
    EXPECT_EQ(cache.getTextureCount(), 1u);
    // The survivor is the picture the remaining sprite shows, not a reload.
    EXPECT_EQ(cache.addImage("kept.png"), kept->getTexture());
    EXPECT_EQ(cache.getTextureCount(), 1u);
    root->release();
}

TEST_F(TextureCacheTest, RemoveAllTexturesEmptiesTheCacheButNodesKeepTheirPictures) {
    writeQuadrants("a.png", 4, 4);
    engine::Sprite* sprite = engine::Sprite::create("a.png");
    sprite->retain();
    // The sprite keeps this texture alive to the end of the test, so a newly decoded one cannot
    // land on the same address and make the pointer comparison below meaningless.
    engine::Texture* before = sprite->getTexture();
    cache.removeAllTextures();
    EXPECT_EQ(cache.getTextureCount(), 0u);
    EXPECT_EQ(sprite->getTexture()->getWidth(), 4);  // still alive through the sprite
    // A new request decodes again rather than answering the picture the cache let go.
    EXPECT_NE(cache.addImage("a.png"), before);
    EXPECT_EQ(cache.getTextureCount(), 1u);
    sprite->release();
}

}  // namespace
