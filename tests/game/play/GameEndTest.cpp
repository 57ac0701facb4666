// The game-over test after drops and deals, and the end of a game: the command to the Java side,
// the game-over layer sliding up, the best score and the win or lose sound.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "core/SquareCatalogue.h"
#include "engine/base/Clock.h"
#include "engine/ui/ImageView.h"
#include "engine/ui/Text.h"
#include "tests/game/play/PlayFixture.h"

namespace {

// One free cell per row and per column, no two of them side by side or one above the other:
// only the single cell fits, and filling one of them never completes a line while the others
// stay free.
std::vector<std::pair<int, int>> scatteredHoles() {
    std::vector<std::pair<int, int>> holes;
    for (int r = 0; r < 10; ++r) holes.emplace_back(r, (3 * r) % 10);
    return holes;
}

// The types the next deal draws, as a deal reseeds from the clock's whole seconds.
std::vector<int> nextDeal() {
    srand48(static_cast<long>(engine::WallClock::time()));
    std::vector<int> types;
    for (int i = 0; i < 3; ++i) types.push_back(static_cast<int>(lrand48() % SquareCatalogue::kTypeCount));
    return types;
}

// Scattered free cells plus three in a row at (0, 4) to (0, 6): a lying three fits only there,
// filling them completes no line, and afterwards nothing but a single cell would fit.
std::vector<std::pair<int, int>> lastDropHoles() {
    std::vector<std::pair<int, int>> holes = scatteredHoles();
    for (int col = 4; col <= 6; ++col) holes.emplace_back(0, col);
    return holes;
}

bool contains(const std::vector<int>& v, int x) {
    for (int y : v) {
        if (y == x) return true;
    }
    return false;
}

}  // namespace

class GameEnd : public PlayTest {};

TEST_F(GameEnd, EndsTheGameRightAfterADealWhenNoNewPieceFits) {
    startPlay({.bestScore = 500});
    std::vector<std::pair<int, int>> holes = scatteredHoles();
    // Three more free cells for the three single cells of this deal.
    const std::vector<std::pair<int, int>> extra = {{0, 5}, {4, 7}, {8, 1}};
    for (const auto& cell : extra) holes.push_back(cell);
    fillBoardExcept(holes);
    deal({17, 17, 17});
    dragTo(0, cellCorner(0, 5));
    dragTo(0, cellCorner(4, 7));
    EXPECT_FALSE(play()->isGameOverShown());
    // The last drop takes three frames; make sure the deal after it draws no single cell.
    for (int tries = 0; tries < 30; ++tries) {
        const double fraction = engine::WallClock::now() - static_cast<double>(engine::WallClock::time());
        if (fraction < 0.8 && !contains(nextDeal(), 17)) break;
        host().advance(0.25);
    }
    ASSERT_FALSE(contains(nextDeal(), 17));
    commands();
    effects();

    dragTo(0, cellCorner(8, 1));
    EXPECT_EQ(tray()->squares.size(), 3u);
    EXPECT_TRUE(play()->isGameOverShown());
    GameOverScene* layer = shownGameOver();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer, play()->gameOverLayer());
    if (jvm()) {
        EXPECT_EQ(commands(), std::vector<int>{4116});
    }
    const std::vector<std::string> played = effects();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back(), "sounds_android/lose.ogg");
}

TEST_F(GameEnd, KeepsPlayingWhileAnyPieceLeftFitsSomewhere) {
    startPlay();
    fillBoardExcept({{3, 3}, {3, 4}, {0, 0}, {0, 1}, {1, 0}});
    deal({17, 15, 18});
    dragTo(0, cellCorner(0, 0));
    // The square of nine fits nowhere, the lying two still does.
    EXPECT_FALSE(play()->isGameOverShown());
    EXPECT_EQ(shownGameOver(), nullptr);
    if (jvm()) {
        EXPECT_TRUE(commands().empty());
    }
}

TEST_F(GameEnd, SlidesTheGameOverLayerUpAndThenDimsTheBoard) {
    startPlay();
    fillBoardExcept(lastDropHoles());
    deal({9, 18, 18});
    dragTo(0, cellCorner(0, 4));
    GameOverScene* layer = shownGameOver();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->getLocalZOrder(), 2);
    // Started below the screen; one frame of its 0.2 s slide has passed in the frame of the drop.
    EXPECT_FLOAT_EQ(layer->getPositionX(), 0);
    EXPECT_NEAR(layer->getPositionY(), -1920 * (1 - 0.025 / 0.2), 0.01);
    EXPECT_EQ(layer->getOpacity(), 0);
    host().advance(0.075);
    EXPECT_GT(layer->getPositionY(), -1920);
    EXPECT_LT(layer->getPositionY(), 0);
    EXPECT_EQ(layer->getOpacity(), 0);
    host().advance(0.1);
    EXPECT_EQ(layer->getPosition(), engine::Vec2(0, 0));
    EXPECT_EQ(layer->getOpacity(), 178);

    // Nothing beneath can be touched any more.
    host().touchDown(pieceCentre(0));
    EXPECT_EQ(play()->heldSlot(), -1);
}

struct EndCase {
    int before;  // stored current score before the last drop (worth 3)
    int best;
    bool record;
    const char* sound;
};

class EndOfGame : public PlayTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndOfGame, StoresABeatenBestScoreAndPlaysWinOrLose) {
    const EndCase c = GetParam();
    startPlay({.bestScore = c.best});
    fillBoardExcept(lastDropHoles());
    deal({9, 18, 18});
    GameCommon::getInstance()->setScore(c.before, 0);
    effects();
    dragTo(0, cellCorner(0, 4));
    const int final = c.before + 3;
    ASSERT_TRUE(play()->isGameOverShown());
    EXPECT_EQ(GameCommon::getInstance()->score(0), final);
    EXPECT_EQ(GameCommon::getInstance()->bestScore(0), c.record ? final : c.best);
    const std::vector<std::string> played = effects();
    ASSERT_FALSE(played.empty());
    EXPECT_EQ(played.back(), c.sound);
    // The best score shown on the play screen is the one from the start of the game.
    EXPECT_EQ(play()->bestScoreLabel()->getString(), std::to_string(c.best));
    // The game-over layer was built before the new best was stored.
    GameOverScene* layer = shownGameOver();
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->bestScoreImage->isVisible(), c.record);
    EXPECT_EQ(layer->scoreImage->isVisible(), !c.record);
    if (c.record) {
        EXPECT_EQ(layer->bestScoreText->getString(), std::to_string(final));
    } else {
        EXPECT_EQ(layer->scoreText->getString(), std::to_string(final));
        EXPECT_EQ(layer->highScoreText->getString(), std::to_string(c.best));
    }
}

INSTANTIATE_TEST_SUITE_P(Scores, EndOfGame,
                         ::testing::Values(EndCase{117, 120, false, "sounds_android/lose.ogg"},
                                           EndCase{118, 120, true, "sounds_android/win.ogg"}));

TEST_F(GameEnd, IgnoresKeysOnThePlayScreenOnceTheGameIsOver) {
    startPlay();
    fillBoardExcept(lastDropHoles());
    deal({9, 18, 18});
    dragTo(0, cellCorner(0, 4));
    ASSERT_TRUE(play()->isGameOverShown());
    host().advance(0.3);
    effects();
    takeLog();
    host().key(engine::KeyCode::KEY_ENTER);
    EXPECT_TRUE(effects().empty());
    EXPECT_TRUE(takeLog().empty());
}
