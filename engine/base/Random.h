// The engine's uniform random numbers in [0, 1]: one seeded stream for the game's chances and a
// separate one for visual effects, so that drawing particles never moves the game's outcomes.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    // A float in [0, 1] from the game's stream (the chances the rules draw).
    static float uniform01();
    static void seed(std::uint64_t seed);

    // A float in [0, 1] from the effects' stream (particle emitters and other decoration).
    static float effects01();
    static void seedEffects(std::uint64_t seed);
};

}  // namespace engine
