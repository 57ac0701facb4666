// Keeps the running actions of every node and steps them once per frame. Actions that finish
// are stopped and released; adding or removing actions from inside an action is safe.
#pragma once

#include <cstddef>
#include <unordered_map>
#include <vector>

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
        Action* action;  // retained
        Node* target;    // retained while the action runs
        bool removed;
    };
    // Drops the removed entries and releases what they held (not while updating).
    void compact();
    std::vector<Entry> entries_;
    bool updating_ = false;
};

}  // namespace engine
