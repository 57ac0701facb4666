// Keeps the running actions of every node and steps them once per frame. Actions that finish
// are stopped and released; adding or removing actions from inside an action is safe.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/TargetIndex.h"

namespace engine {

class Action;
class Node;

class ActionManager {
public:
    void addAction(Action* action, Node* target);
    void removeAction(Action* action);
    void removeAllActionsFromTarget(Node* target);
    void removeActionByTag(int tag, Node* target);
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;
    void removeAllActions();
    void update(float dt);
    ~ActionManager();

private:
    struct Entry {
        Action* action;  // retained; null once released
        Node* target;    // retained while the action runs; null once released
        bool removed;
    };
    // Stops the live entries among `indices`; outside a frame's walk it also releases them.
    void removeEntries(const std::vector<std::size_t>& indices);
    // Releases every removed entry that still holds its action and target (after a walk).
    void releaseRemoved();
    void releaseEntries(const std::vector<Entry>& released);
    std::vector<Entry> takeSpareEntries();
    void keepSpareEntries(std::vector<Entry>& list);
    // Drops released entries once they are half the list, so removal stays cheap.
    void sweepIfSparse();

    std::vector<Entry> entries_;  // in order of starting, which is the order of stepping
    // Where each target's entries are, so that a node's clean-up does not scan every action.
    TargetIndex<const Node*> byTarget_;
    std::size_t removedCount_ = 0;
    // Emptied lists kept for the next removal.
    std::vector<Entry> spareEntries_;
    std::vector<std::size_t> spareIndices_;
    bool updating_ = false;
    // An action ended or was stopped during the frame's walk and waits to be released.
    bool removedWhileUpdating_ = false;
};

}  // namespace engine
