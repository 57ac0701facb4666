// What a node hands to the engine that runs it: its actions, timers and touch listeners live in
// services above the scene graph (the director owns them), and a node reaches them only through
// this table, so the scene graph includes nothing from the layers above it.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "engine/base/Geometry.h"

namespace engine {

class Action;
class Node;

class NodeServices {
public:
    using TimerCallback = std::function<void(float dt)>;

    // The running engine's services; the first call starts the engine. Defined by the director,
    // the one provider.
    static NodeServices& get();
    // The running engine's services, or null when none runs; never starts one (for destructors
    // that run while, or after, the engine is torn down).
    static NodeServices* getIfRunning();

    // The visible design size (0 x 0 without a view).
    virtual Size getVisibleSize() const = 0;

    // Actions: the target is retained while its actions run.
    virtual void addAction(Action* action, Node* target) = 0;
    // Removes the action only when it runs on target.
    virtual void removeActionOf(Action* action, const Node* target) = 0;
    virtual void removeAllActionsFromTarget(Node* target) = 0;
    virtual void removeActionByTag(int tag, Node* target) = 0;
    virtual std::size_t getNumberOfRunningActionsInTarget(const Node* target) const = 0;

    // Timers keyed by target and key; repeat counts the calls after the first.
    virtual void schedule(TimerCallback callback, const void* target, std::string_view key, float interval,
                          unsigned repeat, float delay) = 0;
    virtual void unschedule(std::string_view key, const void* target) = 0;
    virtual void unscheduleAllForTarget(const void* target) = 0;
    virtual bool isScheduled(std::string_view key, const void* target) const = 0;
    virtual void scheduleUpdate(TimerCallback callback, const void* target) = 0;
    virtual void unscheduleUpdate(const void* target) = 0;

    // Drops every timer, action and listener still keyed to a node that is going away.
    virtual void forgetTarget(Node* target) = 0;

protected:
    ~NodeServices() = default;
};

}  // namespace engine
