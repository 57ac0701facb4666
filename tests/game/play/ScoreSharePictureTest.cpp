// The score picture: its composition per device class, the PNG written off screen at three
// quarters of the card's size, the share request with the file's path, and nothing shared when
// the file could not be written.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/io/FileUtils.h"
#include "engine/render/image/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "play/ScoreSharePicture.h"
#include "tests/game/play/PlayFixture.h"

namespace {

// The zero defaults double as the answer for a file that is missing, short or not a PNG, which is
// why tests compare the width with 0.
struct PngSize {
    int width = 0;
    int height = 0;
};

// Width and height from a PNG's header; 0 x 0 when the file is not a PNG.
PngSize pngSize(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> head(24);
    // The 24 bytes span the signature (0 to 7), the first chunk's length and type (8 to 15), the
    // width (16 to 19) and the height (20 to 23). A file shorter than that fails the read and
    // gives 0 x 0.
    if (!in.read(reinterpret_cast<char*>(head.data()), 24)) return {};
    const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (int i = 0; i < 8; ++i) {
        if (head[static_cast<std::size_t>(i)] != signature[i]) return {};
    }
    auto be32 = [&head](std::size_t at) {
        // PNG stores numbers with the highest byte first, so the bytes 0, 0, 2, 208 give 2 * 256 +
        // 208 = 720.
        return static_cast<int>((head[at] << 24) | (head[at + 1] << 16) | (head[at + 2] << 8) | head[at + 3]);
    };
    return {be32(16), be32(20)};
}

struct Rgba {
    int r, g, b, a;
};

// Expects four bytes a pixel with the top row first, and checks no bounds, so the caller must keep
// x and y inside the texture. In a texture 100 wide, x 5 in row 2 starts at byte (2 * 100 + 5) * 4
// = 820.
Rgba pixelAt(const engine::Texture* texture, int x, int yFromTop) {
    const auto& p = texture->getPixels();
    const std::size_t at = (static_cast<std::size_t>(yFromTop) * static_cast<std::size_t>(texture->getWidth()) +
                            static_cast<std::size_t>(x)) *
                           4;
    return {p[at], p[at + 1], p[at + 2], p[at + 3]};
}

// Sums the differences of the three colour channels, from 0 to 765, and leaves alpha out. (255,
// 64, 32) against (250, 70, 30) gives 5 + 6 + 2 = 13.
int distance(const Rgba& a, const Rgba& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

}  // namespace

// ---- composition ----------------------------------------------------------------------------

struct CardCase {
    // Picks both the frame size of the play screen and the flag passed to the picture, so the two
    // always agree.
    bool tablet;
    const char* card;
    float medalY;
    float fontSize;
    float scoreY;
};

class ScorePictureLayout : public PlayTest, public ::testing::WithParamInterface<CardCase> {};

TEST_P(ScorePictureLayout, PlacesTheMedalAndTheScoreOnTheCardOfTheDeviceClass) {
    const CardCase c = GetParam();
    startPlay(c.tablet ? PlayOptions{.frameWidth = 1536, .frameHeight = 2048} : PlayOptions{});
    engine::RefPtr<ScoreSharePicture> picture(ScoreSharePicture::create(2, 1234, c.tablet));
    ASSERT_TRUE(picture);
    ASSERT_NE(picture->card, nullptr);
    ASSERT_NE(picture->medal, nullptr);
    ASSERT_NE(picture->scoreLabel, nullptr);
    EXPECT_EQ(picture->card->getFileName(), c.card);
    ASSERT_NE(picture->card->getTexture(), nullptr);
    // A texture that is not null can still be a placeholder, so the file name and the null check
    // alone would not prove that the card's image was loaded.
    EXPECT_FALSE(picture->card->getTexture()->isPlaceholder());
    const engine::Size card = picture->card->getContentSize();

    // The card fills the layer, which shrinks about its lower-left corner.
    EXPECT_EQ(picture->getContentSize(), card);
    EXPECT_EQ(picture->getAnchorPoint(), engine::Vec2(0, 0));
    EXPECT_FALSE(picture->isIgnoreAnchorPointForPosition());
    EXPECT_FLOAT_EQ(picture->getScale(), 0.75f);
    EXPECT_EQ(picture->card->getPosition(), engine::Vec2(card.width / 2, card.height / 2));
    // The box is in the layer's own space, so the layer's 0.75 scale does not show in it.
    EXPECT_EQ(picture->card->getBoundingBox(), engine::Rect(0, 0, card.width, card.height));

    EXPECT_EQ(picture->medal->getParent(), picture->card);
    EXPECT_EQ(picture->medal->getFileName(), "img_share_funny.png");
    EXPECT_EQ(picture->medal->getPosition(), engine::Vec2(75, c.medalY));
    EXPECT_EQ(picture->medal->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));

    EXPECT_EQ(picture->scoreLabel->getParent(), picture->card);
    EXPECT_EQ(picture->scoreLabel->getString(), "1234");
    EXPECT_EQ(picture->scoreLabel->getFontName(), "BRLNSDB.TTF");
    EXPECT_FLOAT_EQ(picture->scoreLabel->getFontSize(), c.fontSize);
    EXPECT_EQ(picture->scoreLabel->getTextColor(), (engine::Color4B{255, 64, 32, 255}));
    EXPECT_EQ(picture->scoreLabel->getPosition(), engine::Vec2(card.width / 2, c.scoreY));
    EXPECT_EQ(picture->scoreLabel->getAnchorPoint(), engine::Vec2(0.5f, 0.5f));

    // The cast drops the fraction: a card 721 wide would give 540.75, hence 540 pixels.
    EXPECT_EQ(picture->pixelWidth(), static_cast<int>(card.width * 0.75f));
    EXPECT_EQ(picture->pixelHeight(), static_cast<int>(card.height * 0.75f));
}

INSTANTIATE_TEST_SUITE_P(DeviceClasses, ScorePictureLayout,
                         ::testing::Values(CardCase{false, "bg_share_score.jpg", 70, 110, 213},
                                           CardCase{true, "bg_share_score_pad.jpg", 80, 130, 255}));

class ScorePicture : public PlayTest {};

TEST_F(ScorePicture, CarriesTheMedalOfEachGameType) {
    startPlay();
    const char* medals[] = {"img_share_normal.png", "img_share_difficult.png", "img_share_funny.png"};
    for (int t = 0; t < 3; ++t) {
        engine::RefPtr<ScoreSharePicture> picture(ScoreSharePicture::create(t, 0, false));
        ASSERT_NE(picture->medal, nullptr);
        EXPECT_EQ(picture->medal->getFileName(), medals[t]);
        EXPECT_EQ(picture->scoreLabel->getString(), "0");
    }
    // A game type outside 0 to 2 still yields a picture, only without a medal, so code that uses
    // the medal has to allow for null.
    engine::RefPtr<ScoreSharePicture> unknown(ScoreSharePicture::create(7, 0, false));
    EXPECT_EQ(unknown->medal, nullptr);
}

// ---- sharing ----------------------------------------------------------------------------------

class ScoreSharing : public PlayTest {
protected:
    // Ends a Funny game with this score and opens nothing else.
    GameOverScene* endGame(int score, const PlayOptions& base = {}) {
        // Works on a copy of the caller's options: the frame size is kept, while the game type and
        // best score are always replaced.
        PlayOptions options = base;
        options.gameType = 2;
        // Higher than every score these tests use, so none of them beats the stored best.
        options.bestScore = 99999;
        startPlay(options);
        // With no cell free, none of the dealt pieces fits, which is what the game over check
        // below needs.
        fillBoardExcept({});
        deal({18, 18, 18});
        GameCommon::getInstance()->setScore(score, 2);
        play()->checkIsGameOver();
        host().advance(0.25);
        // The three takes throw away what the setup logged, played and called, so that a test's
        // exact comparisons see only what its own taps cause.
        takeLog();
        effects();
        takeJavaCalls();
        return shownGameOver();
    }
    std::string sharePath() const { return engine::FileUtils::getInstance().getWritablePath() + "screenshot.png"; }
    void tapShare(GameOverScene* layer) {
        // The button's position is in its parent's space, so the parent has to do the conversion
        // to the world point that is tapped.
        host().tap(layer->shareBtn->getParent()->convertToWorldSpace(layer->shareBtn->getPosition()));
    }
    // The share calls among the Java side's calls since the last take, in order.
    std::vector<std::string> shareCalls() {
        // Taking the calls empties the record, so a second use returns only later calls, and those
        // that match neither pattern are lost.
        std::vector<std::string> out;
        for (const std::string& call : takeJavaCalls()) {
            if (call.rfind("share ", 0) == 0 || call == "logEvent share score") out.push_back(call);
        }
        return out;
    }
};

TEST_F(ScoreSharing, WritesThePictureAtThreeQuartersOfThePhoneCardAndSharesItsPath) {
    GameOverScene* layer = endGame(1234);
    ASSERT_NE(layer, nullptr);
    const engine::Texture* card = engine::TextureCache::getInstance().addImage("bg_share_score.jpg");
    tapShare(layer);
    host().step();

    const PngSize size = pngSize(sharePath());
    EXPECT_EQ(size.width, static_cast<int>(static_cast<float>(card->getWidth()) * 0.75f));
    EXPECT_EQ(size.height, static_cast<int>(static_cast<float>(card->getHeight()) * 0.75f));
    EXPECT_EQ(effects(), std::vector<std::string>{"sounds_android/click.wav"});
    const std::vector<std::string> log = takeLog();
    EXPECT_TRUE(hasLine(log, "save img success."));
    // Without a Java side there are no calls to compare, so only the file, sound and log are
    // checked.
    if (jvm()) {
        // The event goes out when the save is asked for, the share once the file exists.
        EXPECT_EQ(shareCalls(), (std::vector<std::string>{"logEvent share score", "share " + sharePath()}));
    }

    // What the picture shows: the medal's own colour at its centre and the score's red-orange in
    // the score's box, both at three quarters of their card positions (rows counted from the top).
    engine::TextureCache::getInstance().removeUnusedTextures();
    const engine::Texture* shot = engine::TextureCache::getInstance().addImage(sharePath());
    ASSERT_FALSE(shot->isPlaceholder());
    const engine::Texture* medal = engine::TextureCache::getInstance().addImage("img_share_funny.png");
    const Rgba medalCentre = pixelAt(medal, medal->getWidth() / 2, medal->getHeight() / 2);
    const int h = size.height;
    // Card heights count from the bottom and pixel rows from the top, hence the flip: 70 * 0.75 is
    // cut to 52, giving row h - 1 - 52, and 75 * 0.75 is cut to column 56.
    const Rgba shownMedal = pixelAt(shot, static_cast<int>(75 * 0.75f), h - 1 - static_cast<int>(70 * 0.75f));
    EXPECT_LT(distance(shownMedal, medalCentre), 40);
    EXPECT_EQ(shownMedal.a, 255);
    bool scoreColourFound = false;
    const int cx = size.width / 2;
    const int cy = h - 1 - static_cast<int>(213 * 0.75f);
    // Which pixels the digits cover depends on the font, so a window of 61 rows by 241 columns
    // around the label's centre is searched, and both loops stop at the first close match.
    for (int dy = -30; dy <= 30 && !scoreColourFound; ++dy) {
        for (int dx = -120; dx <= 120 && !scoreColourFound; ++dx) {
            scoreColourFound = distance(pixelAt(shot, cx + dx, cy + dy), Rgba{255, 64, 32, 255}) < 30;
        }
    }
    EXPECT_TRUE(scoreColourFound);
}

TEST_F(ScoreSharing, UsesTheTabletCardOnATablet) {
    GameOverScene* layer = endGame(7, {.frameWidth = 1536, .frameHeight = 2048});
    ASSERT_NE(layer, nullptr);
    const engine::Texture* card = engine::TextureCache::getInstance().addImage("bg_share_score_pad.jpg");
    tapShare(layer);
    host().step();
    const PngSize size = pngSize(sharePath());
    EXPECT_EQ(size.width, static_cast<int>(static_cast<float>(card->getWidth()) * 0.75f));
    EXPECT_EQ(size.height, static_cast<int>(static_cast<float>(card->getHeight()) * 0.75f));
}

TEST_F(ScoreSharing, OverwritesThePictureOnEveryShareAndSharesTheSamePath) {
    GameOverScene* layer = endGame(0);
    ASSERT_NE(layer, nullptr);
    tapShare(layer);
    host().step();
    {
        // Spoils the first picture, so that a readable size later proves the second share wrote
        // the file anew. The inner block closes the stream, which puts the text on disk before the
        // size is read.
        std::ofstream spoil(sharePath(), std::ios::binary | std::ios::trunc);
        spoil << "not a picture";
    }
    // The text is 13 bytes, short of the 24 the header read needs, so the width is 0.
    ASSERT_EQ(pngSize(sharePath()).width, 0);
    tapShare(layer);
    host().step();
    EXPECT_GT(pngSize(sharePath()).width, 0);
    // The log was not taken between the two shares, so it holds the success line of both.
    EXPECT_EQ(countLines(takeLog(), "save img success."), 2);
    if (jvm()) {
        EXPECT_EQ(shareCalls(), (std::vector<std::string>{"logEvent share score", "share " + sharePath(),
                                                          "logEvent share score", "share " + sharePath()}));
    }
}

TEST_F(ScoreSharing, SharesNothingWhenThePictureCannotBeWritten) {
    GameOverScene* layer = endGame(55);
    ASSERT_NE(layer, nullptr);
    // A folder where the picture should go: the PNG cannot be written.
    std::filesystem::create_directories(sharePath());
    tapShare(layer);
    host().step();
    const std::vector<std::string> log = takeLog();
    EXPECT_FALSE(hasLine(log, "save img success."));
    bool failureLogged = false;
    // Only the start of the line is compared, so the test does not depend on what follows it.
    for (const std::string& line : log) failureLogged = failureLogged || line.rfind("save img failed", 0) == 0;
    EXPECT_TRUE(failureLogged);
    if (jvm()) {
        // The event goes out before the result of the save is known, so it is still there; only
        // the share call is missing.
        EXPECT_EQ(shareCalls(), std::vector<std::string>{"logEvent share score"});
    }
    // Removes the folder put in the picture's place, which works only while it is empty.
    std::filesystem::remove(sharePath());
}
