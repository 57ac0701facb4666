// Hands touches and keys to listeners. Listeners are attached with a node's scene-graph
// priority: the node drawn on top is asked first; a listener whose node is not in the running
// scene gets nothing. Adding or removing listeners, or removing nodes, from inside a handler
// is safe (changes take effect after the current dispatch). The moves and the end of a
// claimed touch go to the listener that claimed it.
#pragma once

#include <map>
#include <vector>

#include "engine/runtime/Event.h"

namespace engine {

class EventDispatcher {
public:
    // Retains the listener until it is removed.
    void addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node);
    void removeEventListener(EventListener* listener);
    void removeEventListenersForTarget(Node* node);
    void removeAllEventListeners();
    std::size_t getListenerCount() const;

    // Touch phases, in design coordinates.
    void dispatchTouchBegan(int id, const Vec2& location);
    void dispatchTouchMoved(int id, const Vec2& location);
    void dispatchTouchEnded(int id, const Vec2& location);
    void dispatchTouchCancelled(int id, const Vec2& location);
    void dispatchKey(KeyCode code, bool pressed);
    // Where the touch with that id is while it is down; false when it is not down.
    bool touchLocation(int id, Vec2& location) const;

    ~EventDispatcher();

private:
    // Sends the end (or cancellation) of a touch to its claimers and forgets the touch.
    void finishTouch(int id, const Vec2& location, bool cancelled);
    bool isRegistered(const EventListener* listener) const;
    void dropClaims(const EventListener* listener);
    // The claimers of a touch, an empty list first (from the spare entry when there is one).
    std::vector<EventListener*>& claimsOf(int id);

    std::vector<EventListener*> listeners_;              // retained, in order of adding
    std::map<int, std::vector<EventListener*>> claims_;  // touch id -> listeners that claimed it (retained)
    std::map<int, Touch> touches_;
    // Entries of the two tables kept from the last touch that ended, for the next one.
    std::map<int, std::vector<EventListener*>>::node_type spareClaim_;
    std::map<int, Touch>::node_type spareTouch_;
};

}  // namespace engine
