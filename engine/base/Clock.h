// The engine's wall clock: the real time by default; the headless host sets it and advances it
// with virtual time so that everything the game derives from the clock is reproducible.
#pragma once

#include <ctime>

namespace engine {

class WallClock {
public:
    // Seconds since the epoch, with fractions.
    static double now();
    // Whole seconds since the epoch, what time() would answer.
    static std::time_t time();
    // The broken-down local time of time() (the process's time zone).
    static std::tm localTime();

    // Switch to virtual time starting at the given instant; advance() moves it on.
    static void setVirtual(double secondsSinceEpoch);
    static void advance(double seconds);
    static void useRealTime();
    static bool isVirtual();
};

}  // namespace engine
