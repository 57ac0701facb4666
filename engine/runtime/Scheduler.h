// Timers keyed by (target, key), stepped once per frame before the actions. The first call
// comes one interval (or the delay) after scheduling; a timer whose interval is shorter than
// the frame fires once per elapsed interval within that frame; `repeat` counts the calls after
// the first, so a timer runs repeat + 1 times; scheduling an already scheduled key keeps its
// remaining repeats and only takes the new interval. Scheduling and unscheduling from inside a
// callback is safe.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/TargetIndex.h"

namespace engine {

class Scheduler {
public:
    using Callback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xfffffffeu;

    void schedule(Callback callback, const void* target, std::string_view key, float interval, unsigned repeat,
                  float delay);
    void unschedule(std::string_view key, const void* target);
    void unscheduleAllForTarget(const void* target);
    bool isScheduled(std::string_view key, const void* target) const;
    // Per-frame update callbacks (run before the timers, in order of registration).
    void scheduleUpdate(Callback callback, const void* target);
    void unscheduleUpdate(const void* target);
    void unscheduleAll();

    void update(float dt);
    std::size_t getTimerCount() const;

private:
    struct Timer {
        const void* target;
        std::string key;
        Callback callback;
        float interval;
        float delay;
        float elapsed;
        unsigned repeat;  // calls left after the next one
        bool useDelay;
        bool forever;
        bool removed;
    };
    struct Update {
        const void* target;
        Callback callback;
        bool removed;
    };
    // The callbacks a call removes, destroyed when the call ends, once the lists are consistent
    // again (their captures may call back into the scheduler). The list's room is the
    // scheduler's spare one, lent out and given back, so a removal costs no allocation.
    struct DeadList {
        explicit DeadList(Scheduler& scheduler);
        ~DeadList();
        DeadList(const DeadList&) = delete;
        DeadList& operator=(const DeadList&) = delete;
        Scheduler& scheduler_;
        std::vector<Callback> list;
    };
    Timer* findTimer(std::string_view key, const void* target);
    const Timer* findTimer(std::string_view key, const void* target) const;
    // Marks a timer removed; outside the frame's walk its callback goes into `dead` (destroyed
    // by the caller once the lists are consistent again).
    void removeTimer(Timer& timer, std::vector<Callback>& dead);
    // Marks the target's per-frame updates removed and, outside the frame's walk, drops them
    // with their callbacks into `dead`.
    void removeUpdatesOf(const void* target, std::vector<Callback>& dead);
    bool hasUpdatesOf(const void* target) const;
    // Joins the pending lists, frees removed callbacks and drops dead entries when sparse.
    void settle();
    void sweepIfSparse();

    std::vector<Timer> timers_;  // in order of scheduling, the order of calling
    std::vector<Update> updates_;
    // Added while the frame's callbacks run; joined after them, so that a running callback
    // is never moved and a new timer does not fire in the frame it was made.
    std::vector<Timer> pendingTimers_;
    std::vector<Update> pendingUpdates_;
    // Where each target's timers are in timers_, so that a node's clean-up does not scan them all.
    TargetIndex<const void*> timersByTarget_;
    std::vector<Callback> spareDead_;  // the room of the last DeadList
    std::size_t removedTimers_ = 0;    // entries of timers_ marked removed
    bool updating_ = false;
    // Something was removed during the frame's walk and waits for settle() to free it; outside
    // the walk removed updates go at once, so without this settle() has nothing to look for.
    bool removedWhileUpdating_ = false;
};

}  // namespace engine
