// Touches and the two listener kinds the dispatcher hands input to.
#include "engine/runtime/Event.h"

namespace engine {

void Touch::setTouchInfo(int id, const Vec2& location) {
    if (!started_) {
        reset(id, location);
        return;
    }
    id_ = id;
    previous_ = location_;
    location_ = location;
}

void Touch::reset(int id, const Vec2& location) {
    id_ = id;
    location_ = previous_ = start_ = location;
    started_ = true;
}

EventListenerTouchOneByOne* EventListenerTouchOneByOne::create() {
    return createAutoreleased<EventListenerTouchOneByOne>();
}

EventListenerKeyboard* EventListenerKeyboard::create() { return createAutoreleased<EventListenerKeyboard>(); }

}  // namespace engine
