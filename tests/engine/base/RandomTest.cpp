// The uniform random number: reproducible from a seed and inside [0, 1].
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
