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

Scheduler::DeadList::DeadList(Scheduler& scheduler) : scheduler_(scheduler), list(std::move(scheduler.spareDead_)) {
    list.clear();
}

Scheduler::DeadList::~DeadList() {
    // The callbacks go first; one whose captures call back into the scheduler borrows a list of
    // its own meanwhile. The larger room is kept.
    list.clear();
    if (list.capacity() > scheduler_.spareDead_.capacity()) scheduler_.spareDead_ = std::move(list);
}

Scheduler::Timer* Scheduler::findTimer(std::string_view key, const void* target) {
    if (const auto* positions = timersByTarget_.find(target)) {
        for (std::size_t i : *positions) {
            Timer& t = timers_[i];
            if (!t.removed && t.key == key) return &t;
        }
    }
    for (Timer& t : pendingTimers_) {
        if (!t.removed && t.target == target && t.key == key) return &t;
    }
    return nullptr;
}

const Scheduler::Timer* Scheduler::findTimer(std::string_view key, const void* target) const {
    return const_cast<Scheduler*>(this)->findTimer(key, target);
}

void Scheduler::schedule(Callback callback, const void* target, std::string_view key, float interval, unsigned repeat,
                         float delay) {
    if (!callback) {
        log("Scheduler: no callback for \"%.*s\"", static_cast<int>(key.size()), key.data());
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
    Timer timer{target, std::string(key), std::move(callback),      interval, delay, 0.0f,
                repeat, delay > 0,        repeat == kRepeatForever, false};
    if (updating_) {
        pendingTimers_.push_back(std::move(timer));
    } else {
        timersByTarget_.listOf(target).push_back(timers_.size());
        timers_.push_back(std::move(timer));
    }
}

void Scheduler::removeTimer(Timer& timer, std::vector<Callback>& dead) {
    if (timer.removed) return;
    timer.removed = true;
    const bool pending = &timer >= pendingTimers_.data() && &timer < pendingTimers_.data() + pendingTimers_.size();
    if (!pending) ++removedTimers_;
    // A running callback must not be destroyed; during the walk they all wait for settle().
    if (updating_)
        removedWhileUpdating_ = true;
    else
        dead.push_back(std::move(timer.callback));
}

void Scheduler::removeUpdatesOf(const void* target, std::vector<Callback>& dead) {
    bool marked = false;
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (Update& u : *list) {
            if (u.removed || u.target != target) continue;
            u.removed = true;
            marked = true;
        }
    }
    if (!marked) return;
    if (updating_) {
        removedWhileUpdating_ = true;
        return;
    }
    for (Update& u : updates_) {
        if (u.removed && u.callback) dead.push_back(std::move(u.callback));
    }
    std::erase_if(updates_, [](const Update& u) { return u.removed; });
}

bool Scheduler::hasUpdatesOf(const void* target) const {
    for (const auto* list : {&updates_, &pendingUpdates_}) {
        for (const Update& u : *list) {
            if (!u.removed && u.target == target) return true;
        }
    }
    return false;
}

void Scheduler::unschedule(std::string_view key, const void* target) {
    DeadList dead(*this);
    if (Timer* t = findTimer(key, target)) removeTimer(*t, dead.list);
    sweepIfSparse();
    // `dead` goes last: a callback's captures may unschedule again when destroyed.
}

void Scheduler::unscheduleAllForTarget(const void* target) {
    // Every node's clean-up and destructor comes here, so the common case of nothing to remove
    // is a look-up.
    const auto* positions = timersByTarget_.find(target);
    if (!positions && pendingTimers_.empty() && !hasUpdatesOf(target)) return;
    DeadList dead(*this);
    if (positions) {
        for (std::size_t i : *positions) removeTimer(timers_[i], dead.list);
    }
    for (Timer& t : pendingTimers_) {
        if (t.target == target) removeTimer(t, dead.list);
    }
    removeUpdatesOf(target, dead.list);
    sweepIfSparse();
}

bool Scheduler::isScheduled(std::string_view key, const void* target) const {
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
    DeadList dead(*this);
    removeUpdatesOf(target, dead.list);
}

void Scheduler::unscheduleAll() {
    DeadList dead(*this);
    for (Timer& t : timers_) removeTimer(t, dead.list);
    for (Timer& t : pendingTimers_) removeTimer(t, dead.list);
    for (Update& u : updates_) u.removed = true;
    for (Update& u : pendingUpdates_) u.removed = true;
    removedWhileUpdating_ = true;
    if (!updating_) settle();
}

void Scheduler::sweepIfSparse() {
    if (updating_ || removedTimers_ == 0 || removedTimers_ * 2 < timers_.size()) return;
    DeadList dead(*this);
    std::size_t kept = 0;
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = timers_[i];
        if (t.removed) {
            if (t.callback) dead.list.push_back(std::move(t.callback));
        } else {
            if (i != kept) timers_[kept] = std::move(t);
            ++kept;
        }
    }
    timers_.erase(timers_.begin() + static_cast<std::ptrdiff_t>(kept), timers_.end());
    removedTimers_ = 0;
    timersByTarget_.rebuild(timers_.size(), [this](std::size_t i) { return timers_[i].target; });
    // Destroyed here, with the lists consistent: their captures may call back into the scheduler.
}

void Scheduler::settle() {
    // Most frames add and remove nothing, and what was removed outside them is swept already.
    if (pendingTimers_.empty() && pendingUpdates_.empty() && !removedWhileUpdating_) return;
    DeadList dead(*this);
    for (Timer& t : pendingTimers_) {
        if (t.removed) {
            dead.list.push_back(std::move(t.callback));
            continue;
        }
        timersByTarget_.listOf(t.target).push_back(timers_.size());
        timers_.push_back(std::move(t));
    }
    pendingTimers_.clear();
    for (Update& u : pendingUpdates_) {
        if (!u.removed) updates_.push_back(std::move(u));
    }
    pendingUpdates_.clear();
    if (removedWhileUpdating_) {
        removedWhileUpdating_ = false;
        for (Timer& t : timers_) {
            if (t.removed && t.callback) dead.list.push_back(std::move(t.callback));
        }
        for (Update& u : updates_) {
            if (u.removed && u.callback) dead.list.push_back(std::move(u.callback));
        }
        std::erase_if(updates_, [](const Update& u) { return u.removed; });
    }
    sweepIfSparse();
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

    std::vector<Callback> unused;  // nothing is destroyed during the walk, nor put here
    for (std::size_t i = 0, n = timers_.size(); i < n; ++i) {
        // timers_ does not change size while updating, so this reference stays valid.
        Timer& t = timers_[i];
        if (t.removed) continue;
        t.elapsed += dt;
        // Counts one call and answers whether the timer is still alive after it.
        auto fire = [this, &t, &unused](float callDt) {
            t.callback(callDt);
            if (t.removed) return false;
            if (t.forever) return true;
            if (t.repeat == 0) {
                removeTimer(t, unused);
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
    settle();
}

std::size_t Scheduler::getTimerCount() const {
    std::size_t count = timers_.size() - removedTimers_;
    for (const Timer& t : pendingTimers_) count += t.removed ? 0 : 1;
    return count;
}

}  // namespace engine
