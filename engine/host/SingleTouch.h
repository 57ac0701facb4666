// The one touch a desktop window hands the game, from the mouse or from keyboard play: it never
// begins twice and always ends. A touch the window cuts off (minimised, hidden, focus lost) is
// taken back: it returns to where it began and ends there, so a dragged piece goes back to the
// tray and the next click is a click of its own. A mouse released outside the window is a real
// release and ends where the touch last was.
#pragma once

#include <functional>
#include <utility>

#include "engine/base/Geometry.h"
#include "engine/host/EngineSession.h"

namespace engine {

class SingleTouch {
public:
    using Sink = std::function<void(EngineSession::TouchPhase, const Vec2&)>;
    explicit SingleTouch(Sink sink) : sink_(std::move(sink)) {}

    bool active() const { return active_; }
    void begin(const Vec2& p) {
        if (active_) return;
        active_ = true;
        start_ = last_ = p;
        sink_(EngineSession::TouchPhase::Began, p);
    }
    void move(const Vec2& p) {
        if (!active_) return;
        last_ = p;
        sink_(EngineSession::TouchPhase::Moved, p);
    }
    void end(const Vec2& p) {
        if (!active_) return;
        active_ = false;
        sink_(EngineSession::TouchPhase::Ended, p);
    }
    void endWhereItIs() { end(last_); }
    void takeBack() {
        if (!active_) return;
        if (last_ != start_) move(start_);
        end(start_);
    }

private:
    Sink sink_;
    bool active_ = false;
    Vec2 start_;
    Vec2 last_;
};

}  // namespace engine
