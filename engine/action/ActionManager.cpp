// The action manager: the running actions of every node, stepped once per frame.
#include "engine/action/ActionManager.h"

#include <algorithm>

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) {
        log("ActionManager: an action needs both an action and a target");
        return;
    }
    for (const Entry& e : entries_) {
        if (!e.removed && e.action == action) {
            log("ActionManager: the action is already running; not started again");
            return;
        }
    }
    action->retain();
    target->retain();
    entries_.push_back(Entry{action, target, false});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    for (Entry& e : entries_) {
        if (!e.removed && e.action == action) {
            e.removed = true;
            action->stop();
            break;
        }
    }
    compact();
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    bool any = false;
    for (Entry& e : entries_) {
        if (!e.removed && e.target == target) {
            e.removed = true;
            e.action->stop();
            any = true;
        }
    }
    if (any) compact();
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    for (Entry& e : entries_) {
        if (!e.removed && e.target == target && e.action->getTag() == tag) {
            e.removed = true;
            e.action->stop();
            break;
        }
    }
    compact();
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [target](const Entry& e) { return !e.removed && e.target == target; }));
}

void ActionManager::removeAllActions() {
    for (Entry& e : entries_) {
        if (!e.removed) {
            e.removed = true;
            e.action->stop();
        }
    }
    compact();
}

void ActionManager::compact() {
    // While the frame's actions run, nothing is released: the running action, its target
    // and everything they hold stay alive until the walk is over.
    if (updating_) return;
    std::vector<Entry> dead;
    auto live = std::stable_partition(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.removed; });
    dead.assign(live, entries_.end());
    entries_.erase(live, entries_.end());
    // Releasing can destroy a node, whose destructor comes back here; the list is already
    // consistent by then.
    for (const Entry& e : dead) {
        e.action->release();
        e.target->release();
    }
}

void ActionManager::update(float dt) {
    if (updating_) return;
    updating_ = true;
    // Actions started during this walk wait for the next frame.
    for (std::size_t i = 0, n = entries_.size(); i < n; ++i) {
        if (entries_[i].removed) continue;
        Action* action = entries_[i].action;
        action->step(dt);
        // entries_ may have grown (and moved) during the step; index again.
        if (!entries_[i].removed && action->isDone()) {
            entries_[i].removed = true;
            action->stop();
        }
    }
    updating_ = false;
    compact();
}

}  // namespace engine
