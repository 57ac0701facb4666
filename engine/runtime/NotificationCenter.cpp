// Named notifications delivered to observers in the order they were added.
#include "engine/runtime/NotificationCenter.h"

#include <algorithm>

namespace engine {

NotificationCenter& NotificationCenter::getInstance() {
    static NotificationCenter center;
    return center;
}

void NotificationCenter::addObserver(const void* target, const std::string& name, Handler handler) {
    // One observer per (target, name): a layer that registers twice must not hear a post twice.
    for (const Observer& o : observers_)
        if (!o.removed && o.target == target && o.name == name) return;
    observers_.push_back({target, name, std::move(handler), false});
}

void NotificationCenter::removeObserver(const void* target, const std::string& name) {
    for (Observer& o : observers_)
        if (o.target == target && o.name == name) o.removed = true;
    if (posting_ == 0) std::erase_if(observers_, [](const Observer& o) { return o.removed; });
}

void NotificationCenter::removeAllObservers(const void* target) {
    for (Observer& o : observers_)
        if (o.target == target) o.removed = true;
    if (posting_ == 0) std::erase_if(observers_, [](const Observer& o) { return o.removed; });
}

void NotificationCenter::postNotification(const std::string& name, Ref* sender) {
    ++posting_;
    // Observers added by a handler wait for the next post; the list only grows while posting,
    // so indices stay valid, but a handler may reallocate it, hence the copy of each handler.
    const std::size_t count = observers_.size();
    for (std::size_t i = 0; i < count; ++i) {
        if (observers_[i].removed || observers_[i].name != name || !observers_[i].handler) continue;
        Handler handler = observers_[i].handler;
        handler(sender);
    }
    if (--posting_ == 0) std::erase_if(observers_, [](const Observer& o) { return o.removed; });
}

std::size_t NotificationCenter::getObserverCount() const {
    return static_cast<std::size_t>(
        std::count_if(observers_.begin(), observers_.end(), [](const Observer& o) { return !o.removed; }));
}

void NotificationCenter::clear() {
    for (Observer& o : observers_) o.removed = true;
    if (posting_ == 0) observers_.clear();
}

}  // namespace engine
