// Timers and per-frame update callbacks, stepped once per frame.
#include "engine/runtime/Scheduler.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {
namespace {

// Frame times add up in float; without a little slack a timer of 0.075 s stepped at 0.025 s
// would wait a whole extra frame when the three steps sum to a hair under 0.075.
constexpr float kTimeSlack = 1e-5f;

}  // namespace

Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            if (!t.removed && t.target == target && t.key == key) return &t;
        }
    }
    return nullptr;
}

const Scheduler::Timer* Scheduler::findTimer(const std::string& key, const void* target) const {
    return const_cast<Scheduler*>(this)->findTimer(key, target);
}

void Scheduler::schedule(Callback callback, const void* target, const std::string& key, float interval,
                         unsigned repeat, float delay) {
    if (!callback) {
        log("Scheduler: no callback for \"%s\"", key.c_str());
        return;
    }
    interval = std::max(0.0f, interval);
    delay = std::max(0.0f, delay);
    if (Timer* existing = findTimer(key, target)) {
        // Re-scheduling only changes the pace; the count of calls left and the time already
        // waited are kept.
        existing->interval = interval;
        return;
    }
    Timer timer{target, key, std::move(callback), interval, delay, 0.0f, repeat, delay > 0,
                repeat == kRepeatForever, false};
    (updating_ ? pendingTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(const std::string& key, const void* target) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            if (!t.removed && t.target == target && t.key == key) t.removed = true;
        }
    }
    if (!updating_) compact();
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& t : *list) {
            if (t.target == target) t.removed = true;
        }
    }
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (Update& u : *list) {
            if (u.target == target) u.removed = true;
        }
    }
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const std::string& key, const void* target) const {
    return findTimer(key, target) != nullptr;
}

void Scheduler::scheduleUpdate(Callback callback, const void* target) {
    if (!callback) return;
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (const Update& u : *list) {
            if (!u.removed && u.target == target) return;
        }
    }
    (updating_ ? pendingUpdates_ : updates_).push_back(Update{target, std::move(callback), false});
}

void Scheduler::unscheduleUpdate(const void* target) {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (Update& u : *list) {
            if (u.target == target) u.removed = true;
        }
    }
    if (!updating_) compact();
}

void Scheduler::unscheduleAll() {
    for (Timer& t : timers_) t.removed = true;
    for (Timer& t : pendingTimers_) t.removed = true;
    for (Update& u : updates_) u.removed = true;
    for (Update& u : pendingUpdates_) u.removed = true;
    if (!updating_) compact();
}

void Scheduler::compact() {
    // Destroying a callback can release objects whose destructors unschedule again, so the
    // dead entries are moved out first and destroyed once the lists are consistent.
    std::vector<Timer> deadTimers;
    std::vector<Update> deadUpdates;
    for (Timer& t : pendingTimers_) timers_.push_back(std::move(t));
    pendingTimers_.clear();
    for (Update& u : pendingUpdates_) updates_.push_back(std::move(u));
    pendingUpdates_.clear();
    auto t = std::stable_partition(timers_.begin(), timers_.end(), [](const Timer& x) { return !x.removed; });
    std::move(t, timers_.end(), std::back_inserter(deadTimers));
    timers_.erase(t, timers_.end());
    auto u = std::stable_partition(updates_.begin(), updates_.end(), [](const Update& x) { return !x.removed; });
    std::move(u, updates_.end(), std::back_inserter(deadUpdates));
    updates_.erase(u, updates_.end());
    const bool wasUpdating = updating_;
    updating_ = true;  // anything the destructors schedule waits in the pending lists
    deadTimers.clear();
    deadUpdates.clear();
    updating_ = wasUpdating;
    if (!updating_ && (!pendingTimers_.empty() || !pendingUpdates_.empty())) compact();
}

void Scheduler::update(float dt) {
    if (updating_) {
        log("Scheduler: update called from inside a scheduled callback; ignored");
        return;
    }
    updating_ = true;

    for (std::size_t i = 0, n = updates_.size(); i < n; ++i) {
        if (!updates_[i].removed) updates_[i].callback(dt);
    }

    for (std::size_t i = 0, n = timers_.size(); i < n; ++i) {
        // timers_ does not change size while updating, so this reference stays valid.
        Timer& t = timers_[i];
        if (t.removed) continue;
        t.elapsed += dt;
        // Counts one call and answers whether the timer is still alive after it.
        auto fire = [&t](float callDt) {
            t.callback(callDt);
            if (t.removed) return false;
            if (t.forever) return true;
            if (t.repeat == 0) {
                t.removed = true;
                return false;
            }
            --t.repeat;
            return true;
        };
        if (t.useDelay) {
            if (t.elapsed + kTimeSlack < t.delay) continue;
            t.useDelay = false;
            t.elapsed -= t.delay;
            if (!fire(t.delay)) continue;
            // The delayed call stands for this frame's call of a per-frame timer.
            if (t.interval <= 0) {
                t.elapsed = 0;
                continue;
            }
        } else if (t.interval <= 0) {
            t.elapsed = 0;
            fire(dt);
            continue;
        }
        while (t.elapsed + kTimeSlack >= t.interval) {
            t.elapsed -= t.interval;
            if (!fire(t.interval)) break;
        }
    }

    updating_ = false;
    compact();
}

std::size_t Scheduler::getTimerCount() const {
    std::size_t count = 0;
    for (const Timer& t : timers_) count += t.removed ? 0 : 1;
    for (const Timer& t : pendingTimers_) count += t.removed ? 0 : 1;
    return count;
}

}  // namespace engine
