// Hands touches and keys to listeners in the order the running scene is drawn, top first.
#include "engine/runtime/EventDispatcher.h"

#include <algorithm>
#include <cstddef>
#include <deque>
#include <utility>

#include "engine/base/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"

namespace engine {

namespace {

constexpr std::size_t kUnranked = static_cast<std::size_t>(-1);

// The nodes whose place in draw order is asked for, each with its place once found: a list
// sorted by address. One is kept for every dispatch, so that once it has grown, finding the
// order of the listeners allocates nothing.
class Ranks {
public:
    void clear() { entries_.clear(); }
    void ask(const Node* node) { entries_.push_back({node, kUnranked}); }
    // After the last ask: each node once. Answers how many there are.
    std::size_t seal() {
        std::sort(entries_.begin(), entries_.end(), [](const Entry& a, const Entry& b) { return a.node < b.node; });
        entries_.erase(std::unique(entries_.begin(), entries_.end(),
                                   [](const Entry& a, const Entry& b) { return a.node == b.node; }),
                       entries_.end());
        return entries_.size();
    }
    // The place of a node asked for (kUnranked until found), or null for one never asked for.
    std::size_t* find(const Node* node) {
        const auto it = std::lower_bound(entries_.begin(), entries_.end(), node,
                                         [](const Entry& e, const Node* n) { return e.node < n; });
        return it != entries_.end() && it->node == node ? &it->rank : nullptr;
    }

private:
    struct Entry {
        const Node* node;
        std::size_t rank;
    };
    std::vector<Entry> entries_;
};

// Children kept in adding order are already in draw order when their z-orders never fall
// (ties go by order of adding); most parents are like that, so no sorted copy is made.
bool alreadyInDrawOrder(const std::vector<Node*>& children) {
    for (std::size_t i = 1; i < children.size(); ++i)
        if (children[i]->getLocalZOrder() < children[i - 1]->getLocalZOrder()) return false;
    return true;
}

// Walks the tree in the order it is drawn (children with a negative z-order before their
// parent, the others after it) and gives each node asked for in `ranks` its place. Visibility
// is left out on purpose: a hidden widget still owns its place and decides for itself
// (hitTest) whether to take a touch.
// `unranked` counts the nodes still waiting for a place; once it reaches zero the rest of the
// tree cannot change the order of those already placed, so the walk stops.
// The sorted copies of children lists the walk needs, one per depth, kept from one dispatch to
// the next (a deque: a deeper level added never moves the lists of the levels above it).
std::deque<std::vector<Node*>>& sortedAtDepth() {
    static std::deque<std::vector<Node*>> lists;
    return lists;
}

void rankInDrawOrder(const Node* node, Ranks& ranks, std::size_t& next, std::size_t& unranked, std::size_t depth = 0) {
    if (unranked == 0) return;
    const std::vector<Node*>* children = &node->getChildren();
    if (!alreadyInDrawOrder(*children)) {
        std::deque<std::vector<Node*>>& lists = sortedAtDepth();
        if (lists.size() <= depth) lists.resize(depth + 1);
        node->getChildrenInDrawOrder(lists[depth]);
        children = &lists[depth];
    }
    std::size_t i = 0;
    for (; i < children->size() && (*children)[i]->getLocalZOrder() < 0; ++i)
        rankInDrawOrder((*children)[i], ranks, next, unranked, depth + 1);
    if (std::size_t* rank = ranks.find(node); rank && *rank == kUnranked) {
        *rank = next;
        --unranked;
    }
    ++next;
    for (; i < children->size(); ++i) rankInDrawOrder((*children)[i], ranks, next, unranked, depth + 1);
}

// A listener chosen for one dispatch. Both the listener and its node are held for the whole
// dispatch, so a handler that removes either cannot pull them out from under the loop.
struct Candidate {
    RefPtr<EventListener> listener;
    RefPtr<Node> node;
};

// True while the node is still part of the running scene (a handler may have removed it).
bool inRunningScene(const Node* node) {
    if (!node->isRunning()) return false;
    const Scene* scene = Director::getInstance()->getRunningScene();
    for (const Node* n = node; n; n = n->getParent())
        if (n == scene) return true;
    return false;
}

}  // namespace

EventDispatcher::~EventDispatcher() { removeAllEventListeners(); }

void EventDispatcher::addEventListenerWithSceneGraphPriority(EventListener* listener, Node* node) {
    if (!listener || !node) {
        log("EventDispatcher: a listener needs both a listener and a node");
        return;
    }
    if (isRegistered(listener)) {
        log("EventDispatcher: listener already registered; ignored");
        return;
    }
    listener->retain();
    listener->setAssociatedNode(node);
    listeners_.push_back(listener);
}

void EventDispatcher::removeEventListener(EventListener* listener) {
    auto it = std::find(listeners_.begin(), listeners_.end(), listener);
    if (it == listeners_.end()) return;
    listeners_.erase(it);
    dropClaims(listener);
    // A dispatch in progress still holds its own reference, so this never frees a listener
    // whose handler is running.
    listener->release();
}

void EventDispatcher::removeEventListenersForTarget(Node* node) {
    std::vector<EventListener*> doomed;
    for (EventListener* l : listeners_)
        if (l->getAssociatedNode() == node) doomed.push_back(l);
    for (EventListener* l : doomed) removeEventListener(l);
}

void EventDispatcher::removeAllEventListeners() {
    std::vector<EventListener*> doomed = std::move(listeners_);
    listeners_.clear();
    auto claims = std::move(claims_);
    claims_.clear();
    touches_.clear();
    for (auto& entry : claims)
        for (EventListener* l : entry.second) l->release();
    for (EventListener* l : doomed) l->release();
}

std::size_t EventDispatcher::getListenerCount() const { return listeners_.size(); }

bool EventDispatcher::isRegistered(const EventListener* listener) const {
    return std::find(listeners_.begin(), listeners_.end(), listener) != listeners_.end();
}

void EventDispatcher::dropClaims(const EventListener* listener) {
    for (auto& entry : claims_) {
        auto& claimers = entry.second;
        auto it = std::find(claimers.begin(), claimers.end(), listener);
        if (it != claimers.end()) {
            EventListener* l = *it;
            claimers.erase(it);
            l->release();
        }
    }
}

namespace {

// A list of candidates lent for one dispatch from lists kept empty between dispatches (a
// dispatch from inside a handler simply lends another), so a touch allocates no list.
class LentCandidates {
public:
    LentCandidates() : list_(takeSpare()) {}
    ~LentCandidates() {
        // Releasing may free nodes meanwhile: the list is given back only once empty.
        list_.clear();
        spares().push_back(std::move(list_));
    }
    LentCandidates(const LentCandidates&) = delete;
    LentCandidates& operator=(const LentCandidates&) = delete;
    std::vector<Candidate>& operator*() { return list_; }

private:
    // Never destroyed: nodes may still be released while statics are torn down at exit.
    static std::vector<std::vector<Candidate>>& spares() {
        static auto* lists = new std::vector<std::vector<Candidate>>();
        return *lists;
    }
    static std::vector<Candidate> takeSpare() {
        std::vector<std::vector<Candidate>>& lists = spares();
        if (lists.empty()) return {};
        std::vector<Candidate> list = std::move(lists.back());
        lists.pop_back();
        return list;
    }
    std::vector<Candidate> list_;
};

// Fills `out` (empty) with the enabled listeners of one kind whose nodes are in the running
// scene, top first; listeners of the same node keep their order of adding.
void orderedListeners(const std::vector<EventListener*>& listeners, EventListener::Type type,
                      std::vector<Candidate>& out) {
    const Scene* scene = Director::getInstance()->getRunningScene();
    if (!scene) return;
    // Only pointer comparison here: a listener whose node has gone is never dereferenced. The
    // lists are kept from one dispatch to the next (nothing here dispatches, so none is in use
    // twice at once).
    static Ranks ranks;
    ranks.clear();
    for (EventListener* l : listeners)
        if (l->getType() == type && l->isEnabled()) ranks.ask(l->getAssociatedNode());
    std::size_t next = 0;
    std::size_t unranked = ranks.seal();
    rankInDrawOrder(scene, ranks, next, unranked);
    // Top first; the listeners of one node in their order of adding (the index breaks ties).
    struct Ranked {
        std::size_t rank;
        std::size_t index;
        EventListener* listener;
    };
    static std::vector<Ranked> ranked;
    ranked.clear();
    for (std::size_t i = 0; i < listeners.size(); ++i) {
        EventListener* l = listeners[i];
        if (l->getType() != type || !l->isEnabled()) continue;
        const std::size_t rank = *ranks.find(l->getAssociatedNode());
        if (rank != kUnranked) ranked.push_back({rank, i, l});
    }
    std::sort(ranked.begin(), ranked.end(),
              [](const Ranked& a, const Ranked& b) { return a.rank != b.rank ? a.rank > b.rank : a.index < b.index; });
    out.reserve(ranked.size());
    for (const Ranked& r : ranked)
        out.push_back({RefPtr<EventListener>(r.listener), RefPtr<Node>(r.listener->getAssociatedNode())});
}

}  // namespace

void EventDispatcher::dispatchTouchBegan(int id, const Vec2& location) {
    // A new touch with the id of one still held means its end was lost: close the old one.
    if (touches_.count(id)) finishTouch(id, touches_[id].getLocation(), true);

    Touch touch;
    touch.reset(id, location);
    if (auto held = touches_.find(id); held != touches_.end()) {
        held->second = touch;
    } else if (!spareTouch_.empty()) {
        spareTouch_.key() = id;
        spareTouch_.mapped() = touch;
        touches_.insert(std::move(spareTouch_));
    } else {
        touches_.emplace(id, touch);
    }
    LentCandidates candidates;
    orderedListeners(listeners_, EventListener::Type::TOUCH_ONE_BY_ONE, *candidates);
    Event event(Event::Type::TOUCH);
    for (const Candidate& c : *candidates) {
        if (!isRegistered(c.listener.get()) || !c.listener->isEnabled() || !inRunningScene(c.node.get())) continue;
        auto* listener = static_cast<EventListenerTouchOneByOne*>(c.listener.get());
        // A copy, so a handler that replaces its own function does not destroy the running one.
        auto began = listener->onTouchBegan;
        if (!began) continue;
        Touch local = touch;
        const bool claimed = began(&local, &event);
        if (claimed && isRegistered(listener)) {
            listener->retain();
            claimsOf(id).push_back(listener);
            if (listener->isSwallowTouches()) break;
        }
        if (event.isStopped()) break;
    }
}

std::vector<EventListener*>& EventDispatcher::claimsOf(int id) {
    if (auto found = claims_.find(id); found != claims_.end()) return found->second;
    if (spareClaim_.empty()) return claims_[id];
    spareClaim_.key() = id;
    return claims_.insert(std::move(spareClaim_)).position->second;
}

void EventDispatcher::dispatchTouchMoved(int id, const Vec2& location) {
    auto found = touches_.find(id);
    if (found == touches_.end()) return;
    found->second.setTouchInfo(id, location);
    const Touch touch = found->second;
    auto claimIt = claims_.find(id);
    if (claimIt == claims_.end()) return;
    LentCandidates claimers;
    for (EventListener* l : claimIt->second)
        (*claimers).push_back({RefPtr<EventListener>(l), RefPtr<Node>(l->getAssociatedNode())});
    Event event(Event::Type::TOUCH);
    for (const Candidate& c : *claimers) {
        if (!isRegistered(c.listener.get()) || !inRunningScene(c.node.get())) continue;
        auto moved = static_cast<EventListenerTouchOneByOne*>(c.listener.get())->onTouchMoved;
        if (!moved) continue;
        Touch local = touch;
        moved(&local, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchTouchEnded(int id, const Vec2& location) { finishTouch(id, location, false); }

void EventDispatcher::dispatchTouchCancelled(int id, const Vec2& location) { finishTouch(id, location, true); }

void EventDispatcher::finishTouch(int id, const Vec2& location, bool cancelled) {
    auto found = touches_.find(id);
    if (found == touches_.end()) return;
    Touch touch = found->second;
    touch.setTouchInfo(id, location);
    // The table's entries are kept for the next touch, so a touch costs no allocation there.
    if (spareTouch_.empty())
        spareTouch_ = touches_.extract(found);
    else
        touches_.erase(found);

    // The claims leave the table before any handler runs: a handler may start a new touch
    // with the same id, and that one must not inherit these claimers.
    LentCandidates claimers;
    auto claimIt = claims_.find(id);
    if (claimIt != claims_.end()) {
        auto claim = claims_.extract(claimIt);
        for (EventListener* l : claim.mapped()) {
            (*claimers).push_back({RefPtr<EventListener>(l), RefPtr<Node>(l->getAssociatedNode())});
            l->release();  // the claim's own reference; the candidate holds one for the loop
        }
        claim.mapped().clear();
        if (spareClaim_.empty()) spareClaim_ = std::move(claim);
    }
    Event event(Event::Type::TOUCH);
    for (const Candidate& c : *claimers) {
        if (!isRegistered(c.listener.get()) || !inRunningScene(c.node.get())) continue;
        auto* listener = static_cast<EventListenerTouchOneByOne*>(c.listener.get());
        auto handler = cancelled ? listener->onTouchCancelled : listener->onTouchEnded;
        if (!handler) continue;
        Touch local = touch;
        handler(&local, &event);
        if (event.isStopped()) break;
    }
}

void EventDispatcher::dispatchKey(KeyCode code, bool pressed) {
    LentCandidates candidates;
    orderedListeners(listeners_, EventListener::Type::KEYBOARD, *candidates);
    Event event(Event::Type::KEYBOARD);
    for (const Candidate& c : *candidates) {
        if (!isRegistered(c.listener.get()) || !c.listener->isEnabled() || !inRunningScene(c.node.get())) continue;
        auto* listener = static_cast<EventListenerKeyboard*>(c.listener.get());
        auto handler = pressed ? listener->onKeyPressed : listener->onKeyReleased;
        if (!handler) continue;
        handler(code, &event);
        if (event.isStopped()) break;
    }
}

bool EventDispatcher::touchLocation(int id, Vec2& location) const {
    const auto found = touches_.find(id);
    if (found == touches_.end()) return false;
    location = found->second.getLocation();
    return true;
}

}  // namespace engine
