// The engine's one seeded generator behind the uniform random number.
#include "engine/base/Random.h"

#include <random>

namespace engine {
namespace {

std::mt19937_64& generator() {
    static std::mt19937_64 gen(std::mt19937_64::default_seed);
    return gen;
}

}  // namespace

float Random::uniform01() {
    // The top 24 bits make an exact float in [0, 1); the distribution classes of the
    // standard library differ between implementations, this does not.
    const std::uint64_t bits = generator()() >> 40;
    return static_cast<float>(bits) * (1.0f / 16777216.0f);
}

void Random::seed(std::uint64_t seed) { generator().seed(seed); }

}  // namespace engine
