// The back key's double-press window on the engine's wall clock.
#include "play/BackKeyWindow.h"

#include <ctime>

#include "engine/base/Clock.h"

namespace {

// The wall clock is a double of seconds; two presses a whole number of frames apart can differ
// from the intended gap by a rounding step, which must not push an exact 2 s outside.
constexpr double kClockSlack = 1e-3;

}  // namespace

int BackKeyWindow::timeValue() {
    const std::tm local = engine::WallClock::localTime();
    return local.tm_min * 60 + local.tm_sec;
}

bool BackKeyWindow::endsApp(double now) const {
    if (!last_) return false;
    const double since = now - *last_;
    return since >= 0 && since <= kWindowSeconds + kClockSlack;
}

bool BackKeyWindow::endsApp() const { return endsApp(engine::WallClock::now()); }

void BackKeyWindow::remember(double now) { last_ = now; }

void BackKeyWindow::remember() { remember(engine::WallClock::now()); }
