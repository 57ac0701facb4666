// The wall clock: real time, or a virtual instant that only moves when told to.
#include "engine/base/Clock.h"

#include <chrono>
#include <cmath>

namespace engine {
namespace {

// One instance serves the whole process, so switching to virtual time changes what all WallClock
// readers see.
struct ClockState {
    bool isVirtual = false;
    double virtualNow = 0;
};

ClockState& state() {
    static ClockState s;
    return s;
}

}  // namespace

double WallClock::now() {
    if (state().isVirtual) return state().virtualNow;
    const auto since = std::chrono::system_clock::now().time_since_epoch();
    return std::chrono::duration<double>(since).count();
}

std::time_t WallClock::time() {
    // Rounds down rather than toward zero: a virtual instant of -0.5 gives -1, where the cast
    // alone would give 0.
    if (state().isVirtual) return static_cast<std::time_t>(std::floor(state().virtualNow));
    return std::time(nullptr);
}

std::tm WallClock::localTime() {
    const std::time_t t = time();
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

void WallClock::setVirtual(double secondsSinceEpoch) {
    state().isVirtual = true;
    state().virtualNow = secondsSinceEpoch;
}

void WallClock::advance(double seconds) {
    // Does nothing in real time, so a caller need not check the mode first.
    if (state().isVirtual) state().virtualNow += seconds;
}

// virtualNow stays stored but unread until setVirtual() overwrites it.
void WallClock::useRealTime() { state().isVirtual = false; }

bool WallClock::isVirtual() { return state().isVirtual; }

}  // namespace engine
