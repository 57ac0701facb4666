// The engine's two seeded generators behind the uniform random numbers.
#include "engine/base/Random.h"

#include <random>

namespace engine {
namespace {

std::mt19937_64& gameStream() {
    static std::mt19937_64 gen(std::mt19937_64::default_seed);
    return gen;
}

std::mt19937_64& effectsStream() {
    static std::mt19937_64 gen(std::mt19937_64::default_seed);
    return gen;
}

// The top 24 bits make an exact float in [0, 1); the distribution classes of the standard
// library differ between implementations, this does not.
float unitFloat(std::mt19937_64& gen) { return static_cast<float>(gen() >> 40) * (1.0f / 16777216.0f); }

}  // namespace

float Random::uniform01() { return unitFloat(gameStream()); }

void Random::seed(std::uint64_t seed) { gameStream().seed(seed); }

float Random::effects01() { return unitFloat(effectsStream()); }

void Random::seedEffects(std::uint64_t seed) { effectsStream().seed(seed); }

}  // namespace engine
