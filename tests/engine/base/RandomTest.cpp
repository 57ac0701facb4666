// The uniform random numbers: reproducible from a seed, inside [0, 1], the effects' stream
// apart from the game's, and keyed numbers fixed by their key and position.
#include <gtest/gtest.h>

#include <cstdint>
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

std::vector<float> keyed(std::uint64_t key, int count) {
    std::vector<float> out;
    for (int i = 0; i < count; ++i) out.push_back(Random::keyed01(key, static_cast<std::uint64_t>(i)));
    return out;
}

}  // namespace

TEST(Random, TheSameSeedGivesTheSameSequenceAndAnotherSeedAnother) {
    EXPECT_EQ(draws(7, 50), draws(7, 50));
    EXPECT_NE(draws(7, 50), draws(8, 50));
}

TEST(Random, DrawsLieInTheUnitIntervalAndSpreadOverIt) {
    const struct {
        const char* source;
        std::vector<float> values;
    } cases[] = {
        {"the game's stream", draws(1, 10000)},
        {"a small key", keyed(1, 10000)},
        {"a key with high bits", keyed(0xFFFF'0000'0000'0000ull, 10000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source);
        int low = 0, high = 0, belowThirty = 0;
        for (float v : c.values) {
            ASSERT_GE(v, 0.0f);
            ASSERT_LT(v, 1.0f);
            low += v < 0.1f;
            high += v > 0.9f;
            belowThirty += v < 0.3f;
        }
        // A fair generator lands within these bounds for any seed with overwhelming odds.
        EXPECT_GT(low, 800);
        EXPECT_GT(high, 800);
        EXPECT_NEAR(belowThirty, 3000, 200);
    }
}

TEST(Random, AKeyedNumberDependsOnItsKeyAndPositionAloneAndNeighboursDiffer) {
    const float first = Random::keyed01(42, 7);
    Random::seed(1);
    Random::seedEffects(2);
    for (int k = 0; k < 5; ++k) Random::effectsKey();
    EXPECT_EQ(Random::keyed01(42, 7), first);
    EXPECT_NE(Random::keyed01(43, 7), first);
    EXPECT_NE(Random::keyed01(42, 8), first);
    // Neighbouring keys (emitters made one after another) give unrelated runs.
    const std::vector<float> a = keyed(1000, 64), b = keyed(1001, 64);
    int equal = 0;
    for (std::size_t i = 0; i < a.size(); ++i) equal += a[i] == b[i];
    EXPECT_EQ(equal, 0);
}

TEST(Random, DrawingEffectsLeavesTheGameStreamWhereItWas) {
    const std::vector<float> plain = draws(5, 20);
    Random::seed(5);
    std::vector<float> mixed;
    for (int i = 0; i < 20; ++i) {
        for (int k = 0; k < 7; ++k) Random::effectsKey();
        mixed.push_back(Random::uniform01());
    }
    EXPECT_EQ(mixed, plain);
    // And the effects' stream has a seed of its own.
    Random::seedEffects(9);
    const std::uint64_t first = Random::effectsKey();
    Random::seed(123);
    Random::seedEffects(9);
    EXPECT_EQ(Random::effectsKey(), first);
}
