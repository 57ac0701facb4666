// The uniform random numbers: reproducible from a seed, inside [0, 1], and the effects' stream
// apart from the game's.
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/Random.h"

using namespace engine;

namespace {

std::vector<float> draws(std::uint64_t seed, int count) {
    Random::seed(seed);
    std::vector<float> out;
    for (int i = 0; i < count; ++i) out.push_back(Random::uniform01());
    return out;
}

}  // namespace

TEST(Random, TheSameSeedGivesTheSameSequenceAndAnotherSeedAnother) {
    EXPECT_EQ(draws(7, 50), draws(7, 50));
    EXPECT_NE(draws(7, 50), draws(8, 50));
}

TEST(Random, DrawsLieInTheUnitIntervalAndSpreadOverIt) {
    const std::vector<float> values = draws(1, 10000);
    int low = 0, high = 0, belowThirty = 0;
    for (float v : values) {
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        low += v < 0.1f;
        high += v > 0.9f;
        belowThirty += v < 0.3f;
    }
    // A fair generator lands within these bounds for any seed with overwhelming odds.
    EXPECT_GT(low, 800);
    EXPECT_GT(high, 800);
    EXPECT_NEAR(belowThirty, 3000, 200);
}

TEST(Random, DrawingEffectsLeavesTheGameStreamWhereItWas) {
    const std::vector<float> plain = draws(5, 20);
    Random::seed(5);
    std::vector<float> mixed;
    for (int i = 0; i < 20; ++i) {
        for (int k = 0; k < 7; ++k) Random::effects01();
        mixed.push_back(Random::uniform01());
    }
    EXPECT_EQ(mixed, plain);
    // And the effects' stream has a seed of its own.
    Random::seedEffects(9);
    const float first = Random::effects01();
    Random::seed(123);
    Random::seedEffects(9);
    EXPECT_EQ(Random::effects01(), first);
}
