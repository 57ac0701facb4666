// A bounded long session: after one round of every game type, further rounds leave the engine
// holding no more textures, timers, listeners or observers, and the scores keep being stored.
// Under the sanitizer preset this executable also runs LeakSanitizer at exit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ContentView.h"
#include "core/SquareCatalogue.h"
#include "engine/render/image/TextureCache.h"
#include "engine/render/text/FontCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Text.h"
#include "play/GameOverScene.h"
#include "tests/reliability/LongPlay.h"
#include "tests/support/AppFixture.h"

namespace {

class LongPlayTest : public bptest::GameAppTest {};

// Pictures a round may or may not happen to show (piece colours by the deal, eraser kinds, the
// record panel): cached up front, so that any later growth of the cache is the game's own.
void cacheEveryPictureChanceMayShow() {
    engine::TextureCache& cache = engine::TextureCache::getInstance();
    for (int type = 0; type < SquareCatalogue::kTypeCount; ++type)
        cache.addImage(SquareCatalogue::shape(type).colorImage);
    for (int kind = 0; kind < 3; ++kind) cache.addImage(ContentView::effectImageForKind(kind));
    cache.addImage(ContentView::kBarrierImage);
    cache.addImage(ContentView::kEmptyImage);
    for (int type = 0; type < 3; ++type) cache.addImage(GameOverScene::medalForType(type));
    for (const char* panel : {"img_score.png", "img_bestscore.png"}) cache.addImage(panel);
}

// Digits a score may or may not happen to show, in every text of the screen: laid out up front,
// so that any later growth of the glyphs kept is the game's own.
void layOutEveryDigitOf(const engine::Node& node) {
    if (const auto* text = dynamic_cast<const engine::Text*>(&node)) {
        engine::FontCache::getInstance().measure("0123456789", text->getFontName(), text->getFontSize());
    }
    for (const engine::Node* child : node.getChildren()) layOutEveryDigitOf(*child);
}

TEST_F(LongPlayTest, LaterRoundsOfEveryGameTypeHoldNoMoreThanTheFirst) {
    boot();
    bptest::LongPlay session(host(), 11);
    constexpr int kRound = 3 * bptest::LongPlay::kGamesPerType;  // every type once
    std::vector<bptest::Footprint> afterRound;
    int best[3] = {0, 0, 0};
    const bool played = session.play(3 * kRound, [&](int game, const bptest::PlayDriver::GameResult& result) {
        const int type = ((game - 1) / bptest::LongPlay::kGamesPerType) % 3;
        // The best score of a type never falls, and each game's score is in the store's file.
        EXPECT_GE(result.bestScore, best[type]) << "game " << game;
        best[type] = result.bestScore;
        EXPECT_EQ(storedIntOnDisk(type == 0   ? "UserScore"
                                  : type == 1 ? "UserScoreDifficult"
                                              : "UserScoreFunny"),
                  result.score);
        if (game == kRound) {
            cacheEveryPictureChanceMayShow();
            layOutEveryDigitOf(*engine::Director::getInstance()->getRunningScene());
        }
        if (game % kRound == 0) afterRound.push_back(session.footprint());
        takeLog();  // the capture would otherwise hold every line of the session
    });
    ASSERT_TRUE(played) << session.lastError();
    ASSERT_EQ(afterRound.size(), 3u);
    EXPECT_GT(afterRound[0].textures, 0u);
    for (std::size_t round = 1; round < afterRound.size(); ++round) {
        const bptest::Footprint& now = afterRound[round];
        const bptest::Footprint& first = afterRound[0];
        const std::string both =
            "round 1: " + first.describe() + "\nround " + std::to_string(round + 1) + ": " + now.describe();
        EXPECT_LE(now.textures, first.textures) << both;
        EXPECT_LE(now.fontGlyphs, first.fontGlyphs) << both;
        EXPECT_EQ(now.timers, first.timers) << both;
        EXPECT_EQ(now.listeners, first.listeners) << both;
        EXPECT_EQ(now.observers, first.observers) << both;
        EXPECT_EQ(now.layers, first.layers) << both;
    }
}

}  // namespace
