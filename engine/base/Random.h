// The engine's uniform random number in [0, 1], from one seeded generator.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    // A float in [0, 1].
    static float uniform01();
    static void seed(std::uint64_t seed);
};

}  // namespace engine
