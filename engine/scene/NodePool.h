// Nodes of one kind kept after use and handed out again, so that what a screen makes and drops
// over and over (bursts, cells, pieces, layers) is not allocated and built anew each time.
#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/Ref.h"
#include "engine/scene/Node.h"
#include "engine/scene/NodeServices.h"

namespace engine {

// A node given back leaves its tree at once and comes out again as a new node of its kind
// would be in the properties every node has: no actions, timers or listeners, at the origin,
// unscaled, visible, opaque, white, tag -1, no name, z-order 0. What its kind adds (a sprite's
// picture, an emitter's particles) the caller sets again, as it would after making one.
template <class T>
class NodePool {
public:
    explicit NodePool(std::size_t capacity) : capacity_(capacity) {}
    NodePool(const NodePool&) = delete;
    NodePool& operator=(const NodePool&) = delete;

    // A kept node (the pool's reference handed over to the autorelease pool, as `create`
    // answers), or null when none is kept.
    T* take() {
        if (kept_.empty()) return nullptr;
        RefPtr<T> node = std::move(kept_.back());
        kept_.pop_back();
        T* raw = node.get();
        raw->retain();
        raw->autorelease();
        return raw;
    }

    // Takes the node out of its tree and keeps it when there is room (else it goes as a
    // removed node would).
    void give(T* node) {
        if (!node) return;
        RefPtr<T> held(node);
        node->removeFromParentAndCleanup(true);
        if (kept_.size() >= capacity_) return;
        reset(*node);
        kept_.push_back(std::move(held));
    }

    std::size_t size() const { return kept_.size(); }
    void clear() { kept_.clear(); }

private:
    static void reset(Node& node) {
        // Listeners and anything a removal without clean-up left keyed to the node go too.
        if (NodeServices* services = NodeServices::getIfRunning()) services->forgetTarget(&node);
        node.setPosition(Vec2());
        node.setScale(1, 1);
        node.setVisible(true);
        node.setOpacity(255);
        node.setColor(Color3B::WHITE);
        node.setTag(-1);
        node.setName("");
        node.setLocalZOrder(0);
    }

    std::size_t capacity_;
    std::vector<RefPtr<T>> kept_;
};

}  // namespace engine
