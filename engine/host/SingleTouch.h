// The one touch a desktop window hands the game, from the mouse or from keyboard play: it never
// begins twice and always ends. A mouse released outside the window, or a drag the window cuts
// off by going away, ends where the touch last was.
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
        last_ = p;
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

private:
    Sink sink_;
    bool active_ = false;
    Vec2 last_;
};

}  // namespace engine
