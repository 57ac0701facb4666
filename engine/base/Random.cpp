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
float unitFloat(std::uint64_t bits) { return static_cast<float>(bits >> 40) * (1.0f / 16777216.0f); }

}  // namespace

float Random::uniform01() { return unitFloat(gameStream()()); }

void Random::seed(std::uint64_t seed) { gameStream().seed(seed); }

std::uint64_t Random::effectsKey() { return effectsStream()(); }

void Random::seedEffects(std::uint64_t seed) { effectsStream().seed(seed); }

float Random::keyed01(std::uint64_t key, std::uint64_t n) {
    // A counter-based generator: the n-th output of a split-mix sequence started at `key`,
    // whose finaliser spreads each step of the golden-ratio counter over all 64 bits.
    std::uint64_t z = key + (n + 1) * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return unitFloat(z ^ (z >> 31));
}

}  // namespace engine
