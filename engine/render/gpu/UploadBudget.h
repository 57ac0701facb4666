// How long a frame on the graphics card path may spend sending pictures the card does not hold
// yet: a new screen whose pictures take longer goes up over several frames, and the frame before
// stays on screen until every picture of the new one is there.
#pragma once

#include <functional>

namespace engine {

class UploadBudget {
public:
    // Seconds on a clock that only moves forward (the real steady clock in a window).
    using Clock = std::function<double()>;

    // No limit: every picture goes up in the first frame that draws it.
    UploadBudget() = default;
    // Read once when a frame starts sending and once before each picture it sends.
    UploadBudget(double seconds, Clock clock);
    // A window's: a few milliseconds of a frame on the steady clock, leaving the game's own work,
    // the drawing and the presenting the rest of it.
    static UploadBudget forWindow();

    bool limited() const { return static_cast<bool>(clock_); }
    void startFrame();
    // True once the frame has used its time (never when there is no limit).
    bool spent() const;
    // Seconds the frame has left (none when there is no limit).
    double left() const;

private:
    double seconds_ = 0;
    Clock clock_;
    double start_ = 0;
};

}  // namespace engine
