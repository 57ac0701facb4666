// The back key's double-press window on whole seconds of the engine's wall clock.
#include "play/BackKeyWindow.h"

#include <ctime>

#include "engine/base/Clock.h"

int BackKeyWindow::timeValue() {
    const std::tm local = engine::WallClock::localTime();
    return local.tm_min * 60 + local.tm_sec;
}

std::int64_t BackKeyWindow::clockValue() { return static_cast<std::int64_t>(engine::WallClock::time()); }

bool BackKeyWindow::endsApp(std::int64_t value) const { return last_ && value - *last_ <= kWindowSeconds; }

bool BackKeyWindow::endsApp() const { return endsApp(clockValue()); }

void BackKeyWindow::remember(std::int64_t value) { last_ = value; }

void BackKeyWindow::remember() { remember(clockValue()); }
