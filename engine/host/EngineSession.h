// One run of the engine, as a host makes it: sets the resource root and the audio backend the host
// chose, carries the host's touches and keys into the input queue the next frame drains, and tears
// every process-wide service down in one fixed order when it ends, so that the next run (the next
// test, the next window) starts from nothing. Both hosts make exactly one while they run.
#pragma once

#include <memory>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/runtime/Event.h"

namespace engine {

class AudioBackend;

class EngineSession {
public:
    struct Options {
        std::string resourceRoot;             // the resource tree the search order starts from
        std::unique_ptr<AudioBackend> audio;  // null: the silent backend
    };
    enum class TouchPhase { Began, Moved, Ended, Cancelled };

    explicit EngineSession(Options options);
    // The teardown, in this order: the director (scenes, listeners, timers, actions, view; nodes
    // go while those services still exist), the autorelease pool, the notification observers,
    // the textures, the fonts, the audio engine with its backend, the key-value store, the search
    // order. A renderer the host owns must outlive the session: textures drop their uploads.
    ~EngineSession();
    EngineSession(const EngineSession&) = delete;
    EngineSession& operator=(const EngineSession&) = delete;

    // The one touch (id 0) in design coordinates, delivered before the next frame's update (also
    // while the main loop is stopped in the background).
    void queueTouch(TouchPhase phase, const Vec2& location);
    void queueKey(KeyCode code, bool pressed);
    // What is queued, delivered now rather than at the next frame.
    void deliverQueuedInput();
};

}  // namespace engine
