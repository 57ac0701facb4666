// The upload budget's clock readings.
#include "engine/render/gpu/UploadBudget.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace engine {

namespace {

// A frame at 30 fps has 33 ms; the game's work for a new screen takes up to about 10 of them,
// drawing and presenting the new screen whole about as much.
constexpr double kWindowSeconds = 0.008;

double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace

UploadBudget::UploadBudget(double seconds, Clock clock) : seconds_(seconds), clock_(std::move(clock)) {}

UploadBudget UploadBudget::forWindow() { return UploadBudget(kWindowSeconds, &steadySeconds); }

void UploadBudget::startFrame() {
    if (clock_) start_ = clock_();
}

bool UploadBudget::spent() const { return clock_ && clock_() - start_ >= seconds_; }

double UploadBudget::left() const { return clock_ ? std::max(0.0, seconds_ - (clock_() - start_)) : 0.0; }

}  // namespace engine
