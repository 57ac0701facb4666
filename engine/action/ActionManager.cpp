// The action manager: the running actions of every node, stepped once per frame.
#include "engine/action/ActionManager.h"

#include "engine/action/Action.h"
#include "engine/base/Log.h"
#include "engine/scene/Node.h"

namespace engine {

// Each live entry holds a reference to its action and its target; going through removeAllActions
// stops the actions and gives those references back.
ActionManager::~ActionManager() { removeAllActions(); }

void ActionManager::addAction(Action* action, Node* target) {
    if (!action || !target) {
        log("ActionManager: an action needs both an action and a target");
        return;
    }
    if (Node* current = action->getTarget()) {
        if (const auto* positions = byTarget_.find(current)) {
            for (std::size_t i : *positions) {
                if (!entries_[i].removed && entries_[i].action == action) {
                    log("ActionManager: the action is already running; not started again");
                    return;
                }
            }
        }
    }
    action->retain();
    target->retain();
    byTarget_.listOf(target).push_back(entries_.size());
    entries_.push_back(Entry{action, target, false});
    action->startWithTarget(target);
}

std::vector<ActionManager::Entry> ActionManager::takeSpareEntries() {
    std::vector<Entry> list = std::move(spareEntries_);
    list.clear();
    return list;
}

void ActionManager::keepSpareEntries(std::vector<Entry>& list) {
    list.clear();
    spareEntries_ = std::move(list);
}

void ActionManager::removeEntries(const std::vector<std::size_t>& indices) {
    // Lists lent from a spare (one taken in a nested call is simply a new one): removing the
    // actions of a drop then costs no allocation.
    std::vector<Entry> released = takeSpareEntries();
    for (std::size_t i : indices) {
        if (i >= entries_.size() || entries_[i].removed) continue;
        entries_[i].removed = true;
        ++removedCount_;
        entries_[i].action->stop();
        // While the frame's actions run nothing is released: the running action, its target
        // and everything they hold stay alive until the walk is over.
        if (!updating_) {
            released.push_back(entries_[i]);
            entries_[i].action = nullptr;
            entries_[i].target = nullptr;
        } else {
            removedWhileUpdating_ = true;
        }
    }
    releaseEntries(released);
    keepSpareEntries(released);
}

void ActionManager::releaseRemoved() {
    std::vector<Entry> released = takeSpareEntries();
    for (Entry& e : entries_) {
        if (e.removed && e.action) {
            released.push_back(e);
            e.action = nullptr;
            e.target = nullptr;
        }
    }
    releaseEntries(released);
    keepSpareEntries(released);
}

void ActionManager::releaseEntries(const std::vector<Entry>& released) {
    // Releasing can destroy a node whose destructor comes back here; the list is consistent
    // by then and the entries it might look at are already released.
    for (const Entry& e : released) {
        e.action->release();
        e.target->release();
    }
    sweepIfSparse();
}

void ActionManager::sweepIfSparse() {
    if (updating_ || removedCount_ == 0 || removedCount_ * 2 < entries_.size()) return;
    std::size_t kept = 0;
    for (const Entry& e : entries_) {
        if (!e.removed) entries_[kept++] = e;
    }
    entries_.resize(kept);
    removedCount_ = 0;
    byTarget_.rebuild(entries_.size(), [this](std::size_t i) { return entries_[i].target; });
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    if (Node* target = action->getTarget()) {
        if (const auto* positions = byTarget_.find(target)) {
            for (std::size_t i : *positions) {
                if (!entries_[i].removed && entries_[i].action == action) {
                    removeEntries({i});
                    return;
                }
            }
        }
    }
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].removed && entries_[i].action == action) {
            removeEntries({i});
            return;
        }
    }
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    const auto* positions = byTarget_.find(target);
    if (!positions) return;
    // A copy: stopping may add actions. In a spare list, as above.
    std::vector<std::size_t> indices = std::move(spareIndices_);
    indices.assign(positions->begin(), positions->end());
    removeEntries(indices);
    indices.clear();
    spareIndices_ = std::move(indices);
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    const auto* positions = byTarget_.find(target);
    if (!positions) return;
    for (std::size_t i : *positions) {
        if (!entries_[i].removed && entries_[i].action->getTag() == tag) {
            removeEntries({i});
            return;
        }
    }
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const auto* positions = byTarget_.find(target);
    if (!positions) return 0;
    std::size_t count = 0;
    for (std::size_t i : *positions) count += entries_[i].removed ? 0 : 1;
    return count;
}

void ActionManager::removeAllActions() {
    std::vector<std::size_t> all;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        if (!entries_[i].removed) all.push_back(i);
    }
    removeEntries(all);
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
            ++removedCount_;
            removedWhileUpdating_ = true;
            action->stop();
        }
    }
    updating_ = false;
    // Most frames end and stop no action: then nothing waits to be released.
    if (!removedWhileUpdating_) return;
    removedWhileUpdating_ = false;
    releaseRemoved();
}

}  // namespace engine
