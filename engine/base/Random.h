// The engine's uniform random numbers in [0, 1]: one seeded stream for the game's chances and a
// separate one for visual effects, so that drawing particles never moves the game's outcomes.
// An effect takes one key from its stream and derives every number it needs from that key and
// a counter, each on its own: numbers nobody looks at are never computed.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    // A float in [0, 1] from the game's stream (the chances the rules draw).
    static float uniform01();
    static void seed(std::uint64_t seed);

    // A key from the effects' stream (one per particle emitter and other decoration).
    static std::uint64_t effectsKey();
    static void seedEffects(std::uint64_t seed);
    // The float in [0, 1) that `key` gives at position `n` of its sequence, computed from the two
    // alone (the same key and position always give the same number).
    static float keyed01(std::uint64_t key, std::uint64_t n);
};

}  // namespace engine
