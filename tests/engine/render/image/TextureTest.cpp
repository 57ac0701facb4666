// Decoding pictures into RGBA rows from the top, the placeholder checker, and PNG round trips.
#include "engine/render/image/Texture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/render/image/DecodeQueue.h"
#include "tests/engine/render/RenderTestSupport.h"

namespace {

using rendertest::Pixel;

Pixel pixelOf(const engine::Texture& t, int x, int y) {
    const std::size_t i = (static_cast<std::size_t>(y) * t.getWidth() + x) * 4;
    const auto& p = t.getPixels();
    return {p[i], p[i + 1], p[i + 2], p[i + 3]};
}

class TextureTest : public rendertest::RenderFixture {};

TEST_F(TextureTest, DecodesAPngWithRowsFromTheTopAndKeepsAlpha) {
    writePicture("grad.png", 5, 3, [](int x, int y) {
        return Pixel{static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100), 7,
                     static_cast<std::uint8_t>(255 - x * 40)};
    });
    engine::Texture* t = engine::Texture::createWithFile(folder + "/grad.png");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->getWidth(), 5);
    EXPECT_EQ(t->getHeight(), 3);
    EXPECT_FALSE(t->isPlaceholder());
    EXPECT_EQ(t->getPath(), folder + "/grad.png");
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 5; ++x) {
            EXPECT_EQ(pixelOf(*t, x, y), (Pixel{static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100),
                                                7, static_cast<std::uint8_t>(255 - x * 40)}))
                << "at " << x << "," << y;
        }
    }
}

TEST_F(TextureTest, DecodesAJpegIntoOpaqueQuadrants) {
    engine::Texture* t = engine::Texture::createWithFile(BP_RENDER_FIXTURES "/quadrants.jpg");
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->getWidth(), 16);
    ASSERT_EQ(t->getHeight(), 16);
    // Sampled away from the quadrant borders, where JPEG blurs colours together.
    EXPECT_TRUE(rendertest::near(pixelOf(*t, 3, 3), rendertest::kRed, 24)) << pixelOf(*t, 3, 3);
    EXPECT_TRUE(rendertest::near(pixelOf(*t, 12, 3), rendertest::kGreen, 24)) << pixelOf(*t, 12, 3);
    EXPECT_TRUE(rendertest::near(pixelOf(*t, 3, 12), rendertest::kBlue, 24)) << pixelOf(*t, 3, 12);
    EXPECT_TRUE(rendertest::near(pixelOf(*t, 12, 12), rendertest::kYellow, 24)) << pixelOf(*t, 12, 12);
}

// A picture decoded ahead on another thread is not ready until its decoding has run; its pixels
// are then the ones a decoding on the spot gives. One decoding runs at a time for a picture, none
// once its pixels are held, and one given up leaves the picture as it was.
TEST_F(TextureTest, APictureDecodedAheadHasThePixelsOfOneDecodedOnTheSpot) {
    writePicture("grad.png", 5, 3, [](int x, int y) {
        return Pixel{static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100), 7,
                     static_cast<std::uint8_t>(255 - x * 40)};
    });
    std::vector<engine::DecodeQueue::Job> held;
    engine::DecodeQueue::setRunner([&held](engine::DecodeQueue::Job job) { held.push_back(std::move(job)); });
    for (const std::string& path : {folder + "/grad.png", std::string(BP_RENDER_FIXTURES "/quadrants.jpg")}) {
        SCOPED_TRACE(path);
        engine::Texture* onTheSpot = engine::Texture::createWithFile(path);
        engine::Texture* ahead = engine::Texture::createWithFile(path);
        ASSERT_NE(onTheSpot, nullptr);
        ASSERT_NE(ahead, nullptr);
        ASSERT_FALSE(ahead->holdsPixels());
        ahead->decodeAhead();
        ahead->decodeAhead();
        ASSERT_EQ(held.size(), 1u);
        EXPECT_FALSE(ahead->pixelsReady());
        held.front()();
        held.clear();
        EXPECT_TRUE(ahead->pixelsReady());
        EXPECT_EQ(ahead->getPixels(), onTheSpot->getPixels());
        EXPECT_FALSE(ahead->isPlaceholder());
        ahead->decodeAhead();
        EXPECT_TRUE(held.empty());

        // A decoding given up before it ran: the picture decodes on the spot when asked, and the
        // worker's late result goes nowhere.
        engine::Texture* forgotten = engine::Texture::createWithFile(path);
        ASSERT_NE(forgotten, nullptr);
        forgotten->decodeAhead();
        ASSERT_EQ(held.size(), 1u);
        forgotten->forgetDecodingAhead();
        EXPECT_TRUE(forgotten->pixelsReady());
        EXPECT_EQ(forgotten->getPixels(), onTheSpot->getPixels());
        held.front()();
        held.clear();
        EXPECT_EQ(forgotten->getPixels(), onTheSpot->getPixels());
    }
    engine::DecodeQueue::setRunner(nullptr);
}

TEST_F(TextureTest, AnswersNullWithAReasonForAFileThatIsNotAPicture) {
    const std::string path = folder + "/broken.png";
    {
        std::ofstream out(path);
        out << "this is not a picture";
    }
    std::string error;
    EXPECT_EQ(engine::Texture::createWithFile(path, &error), nullptr);
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(engine::Texture::createWithFile(folder + "/absent.png", &error), nullptr);
}

TEST_F(TextureTest, PlaceholderIsAMagentaAndWhiteCheckerOfTheAskedSize) {
    engine::Texture* t = engine::Texture::createPlaceholder(40, 20, "lost.png");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isPlaceholder());
    EXPECT_EQ(t->getWidth(), 40);
    EXPECT_EQ(t->getHeight(), 20);
    EXPECT_EQ(t->getPath(), "lost.png");
    const Pixel magenta{255, 0, 255, 255};
    std::set<std::pair<int, int>> seen;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 40; ++x) {
            const Pixel p = pixelOf(*t, x, y);
            ASSERT_TRUE(p == magenta || p == rendertest::kWhite) << p << " at " << x << "," << y;
            seen.insert({p.r, p.g});
        }
    }
    EXPECT_EQ(seen.size(), 2u);
    // Squares alternate along both axes.
    EXPECT_NE(pixelOf(*t, 0, 0), pixelOf(*t, 5, 0));
    EXPECT_NE(pixelOf(*t, 0, 0), pixelOf(*t, 0, 5));
    EXPECT_EQ(pixelOf(*t, 0, 0), pixelOf(*t, 5, 5));
}

TEST_F(TextureTest, PixelDataOfTheWrongLengthBecomesAPlaceholderNotAnOverread) {
    engine::Texture* t = engine::Texture::createWithPixels(4, 4, std::vector<std::uint8_t>(10, 0xff), "short");
    ASSERT_NE(t, nullptr);
    EXPECT_TRUE(t->isPlaceholder());
    EXPECT_EQ(t->getPixels().size(), static_cast<std::size_t>(t->getWidth() * t->getHeight() * 4));
    EXPECT_EQ(logLinesStartingWith("texture: bad pixel data").size(), 1u);
}

TEST_F(TextureTest, EveryTextureGetsItsOwnId) {
    std::set<std::uint64_t> ids;
    for (int i = 0; i < 5; ++i) ids.insert(engine::Texture::createPlaceholder(2, 2)->getId());
    ids.insert(engine::Texture::createWithPixels(1, 1, {1, 2, 3, 4})->getId());
    EXPECT_EQ(ids.size(), 6u);
}

// The inked rectangle holds every texel that is not wholly clear; a picture with nothing to trim
// (opaque, or clear all over) answers the whole of itself.
TEST_F(TextureTest, TheInkedAreaHoldsEveryTexelThatIsNotClear) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, int>> inked;  // texels of alpha 1 in a clear 8 x 6 picture
        engine::PixelRect want;
    };
    const Case cases[] = {
        {"a block inside", {{2, 1}, {5, 3}}, {2, 1, 4, 3}},
        {"one texel in the last corner", {{7, 5}}, {7, 5, 1, 1}},
        {"the four corners", {{0, 0}, {7, 0}, {0, 5}, {7, 5}}, {0, 0, 8, 6}},
        {"nothing", {}, {0, 0, 8, 6}},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> rgba(8 * 6 * 4, 200);
        for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
        for (const auto& [x, y] : c.inked) rgba[(static_cast<std::size_t>(y) * 8 + x) * 4 + 3] = 1;
        engine::RefPtr<engine::Texture> t(engine::Texture::createWithPixels(8, 6, rgba));
        EXPECT_EQ(t->inkedArea(), c.want) << c.what;
    }
    // Found when a file's picture decodes, and kept once its pixels are given back.
    writePicture("cloud.png", 10, 7, [](int x, int y) {
        return Pixel{255, 255, 255, static_cast<std::uint8_t>(x >= 3 && x <= 6 && y >= 2 && y <= 4 ? 128 : 0)};
    });
    engine::RefPtr<engine::Texture> file(engine::Texture::createWithFile(folder + "/cloud.png"));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->inkedArea(), (engine::PixelRect{0, 0, 10, 7})) << "not decoded yet";
    file->getPixels();
    file->releasePixels();
    EXPECT_EQ(file->inkedArea(), (engine::PixelRect{3, 2, 4, 3}));
}

TEST_F(TextureTest, SavingToAnUnwritablePlaceFailsWithOneLogLine) {
    engine::Texture* t = engine::Texture::createPlaceholder(2, 2);
    EXPECT_FALSE(t->saveToPng(folder + "/no/such/folder/x.png"));
    EXPECT_EQ(logLinesStartingWith("texture: cannot write").size(), 1u);
}

}  // namespace
