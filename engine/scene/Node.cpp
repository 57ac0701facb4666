// The scene-graph node: tree, lifecycle, transform, drawing order, actions and timers.
#include "engine/scene/Node.h"

#include <algorithm>
#include <iterator>

#include "engine/base/Log.h"
#include "engine/render/DrawList.h"
#include "engine/scene/NodeServices.h"

namespace engine {
namespace {

// Ties in z-order are broken by the order of adding across the whole process, so that a
// child re-added later draws above its old siblings of the same z-order.
std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

// Children held for the length of a walk in which user code may remove them.
// A node's children held for a walk that may change its list: a reference to each, in order.
// The lists are reused from walk to walk (walks nest as deep as the tree), so that a walk
// allocates only when it goes deeper or meets more children than any walk before it.
class HeldChildren {
public:
    explicit HeldChildren(const std::vector<Node*>& children) : held_(takeSpare()) {
        held_.assign(children.begin(), children.end());
    }
    ~HeldChildren() {
        // Releasing may free nodes, whose own walks take spare lists meanwhile: this one is
        // given back only once empty.
        held_.clear();
        spares().push_back(std::move(held_));
    }
    HeldChildren(const HeldChildren&) = delete;
    HeldChildren& operator=(const HeldChildren&) = delete;
    std::vector<RefPtr<Node>>::const_iterator begin() const { return held_.begin(); }
    std::vector<RefPtr<Node>>::const_iterator end() const { return held_.end(); }
    std::vector<RefPtr<Node>>::const_reverse_iterator rbegin() const { return held_.rbegin(); }
    std::vector<RefPtr<Node>>::const_reverse_iterator rend() const { return held_.rend(); }

private:
    // Never destroyed: nodes still walk while statics are torn down at exit.
    static std::vector<std::vector<RefPtr<Node>>>& spares() {
        static auto* lists = new std::vector<std::vector<RefPtr<Node>>>();
        return *lists;
    }
    static std::vector<RefPtr<Node>> takeSpare() {
        std::vector<std::vector<RefPtr<Node>>>& lists = spares();
        if (lists.empty()) return {};
        std::vector<RefPtr<Node>> list = std::move(lists.back());
        lists.pop_back();
        return list;
    }
    std::vector<RefPtr<Node>> held_;
};

}  // namespace

Node::Node() = default;

Node::~Node() {
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
    children_.clear();
    // A node can die with timers still keyed to it (removed without clean-up); none of them
    // may outlive it.
    if (NodeServices* services = NodeServices::getIfRunning()) services->forgetTarget(this);
}

Node* Node::create() {
    Node* node = new Node();
    if (node->init()) {
        node->autorelease();
        return node;
    }
    delete node;
    return nullptr;
}

bool Node::init() { return true; }

// ---- tree -------------------------------------------------------------------------------

void Node::addChild(Node* child) { addChild(child, child ? child->localZOrder_ : 0); }

void Node::addChild(Node* child, int localZOrder) {
    if (!child) {
        log("Node: addChild with no child");
        return;
    }
    if (child == this) {
        log("Node: a node cannot be its own child");
        return;
    }
    if (child->parent_) {
        log("Node: child \"%s\" already has a parent; not added", child->name_.c_str());
        return;
    }
    for (const Node* up = this; up; up = up->parent_) {
        if (up == child) {
            log("Node: adding \"%s\" under its own descendant would make a cycle", child->name_.c_str());
            return;
        }
    }
    child->retain();
    child->parent_ = this;
    child->localZOrder_ = localZOrder;
    child->arrival_ = nextArrival();
    children_.push_back(child);
    if (running_ && !child->running_) child->onEnter();
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    if (child) child->tag_ = tag;
    addChild(child, localZOrder);
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (child) child->name_ = name;
    addChild(child, localZOrder);
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
    }
    return nullptr;
}

Node* Node::findDescendantByName(const std::string& name) const {
    for (Node* child : children_) {
        if (child->name_ == name) return child;
        if (Node* found = child->findDescendantByName(name)) return found;
    }
    return nullptr;
}

std::vector<Node*> Node::getChildrenInDrawOrder() const {
    std::vector<Node*> ordered;
    getChildrenInDrawOrder(ordered);
    return ordered;
}

void Node::getChildrenInDrawOrder(std::vector<Node*>& out) const {
    out.assign(children_.begin(), children_.end());
    std::sort(out.begin(), out.end(), [](const Node* a, const Node* b) {
        if (a->localZOrder_ != b->localZOrder_) return a->localZOrder_ < b->localZOrder_;
        return a->arrival_ < b->arrival_;
    });
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeChild(Node* child, bool cleanup) {
    if (child && child->parent_ == this) detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) {
    if (Node* child = getChildByTag(tag)) {
        removeChild(child, cleanup);
    } else {
        log("Node: no child with tag %d to remove", tag);
    }
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    if (Node* child = getChildByName(name)) {
        removeChild(child, cleanup);
    } else {
        log("Node: no child named \"%s\" to remove", name.c_str());
    }
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Last added first, the order in which leaving runs.
    const HeldChildren held(children_);
    for (auto it = held.rbegin(); it != held.rend(); ++it) {
        if ((*it)->parent_ == this) detachChild(it->get(), cleanup);
    }
}

void Node::detachChild(Node* child, bool cleanup) {
    // From the end: the children that come and go (bursts, a board's cells given back last
    // first) sit there, so leaving is a step, not a search and a shift of the whole list.
    const auto found = std::find(children_.rbegin(), children_.rend(), child);
    if (found == children_.rend()) return;
    // Out of the list first: if the child's exit code removes it again, that finds nothing.
    // The parent pointer stays until the exit calls are done, so they can still see it.
    children_.erase(std::next(found).base());
    if (child->running_) child->onExit();
    if (cleanup) child->cleanup();
    child->parent_ = nullptr;
    child->release();
}

// ---- properties -------------------------------------------------------------------------

bool Node::isVisibleInTree() const {
    for (const Node* n = this; n; n = n->parent_) {
        if (!n->visible_) return false;
    }
    return true;
}

// ---- geometry ---------------------------------------------------------------------------

AffineTransform Node::getNodeToParentTransform() const {
    const Vec2 anchorPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // Scaling happens about the anchor; the position places the anchor, or the bottom-left
    // corner when the anchor is ignored for positioning.
    Vec2 offset = position_ - Vec2(scaleX_ * anchorPoints.x, scaleY_ * anchorPoints.y);
    if (ignoreAnchor_) offset += anchorPoints;
    return AffineTransform{scaleX_, 0, 0, scaleY_, offset.x, offset.y};
}

AffineTransform Node::getNodeToWorldTransform() const {
    AffineTransform t = getNodeToParentTransform();
    for (const Node* up = parent_; up; up = up->parent_) t = up->getNodeToParentTransform().concat(t);
    return t;
}

AffineTransform Node::getWorldToNodeTransform() const { return getNodeToWorldTransform().inverse(); }

Rect Node::getBoundingBox() const {
    const AffineTransform t = getNodeToParentTransform();
    const Vec2 corners[4] = {t.apply({0, 0}), t.apply({contentSize_.width, 0}),
                             t.apply({contentSize_.width, contentSize_.height}), t.apply({0, contentSize_.height})};
    float minX = corners[0].x, maxX = corners[0].x, minY = corners[0].y, maxY = corners[0].y;
    for (const Vec2& c : corners) {
        minX = std::min(minX, c.x);
        maxX = std::max(maxX, c.x);
        minY = std::min(minY, c.y);
        maxY = std::max(maxY, c.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const { return getWorldToNodeTransform().apply(worldPoint); }

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const { return getNodeToWorldTransform().apply(nodePoint); }

// ---- lifecycle --------------------------------------------------------------------------

void Node::onEnter() {
    running_ = true;
    if (children_.empty()) return;  // most nodes (a cell's picture, a glyph) have none
    // Children that an earlier sibling's onEnter added have already entered (they joined a
    // running node); children removed meanwhile are skipped.
    for (const RefPtr<Node>& child : HeldChildren(children_)) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
}

void Node::onExit() {
    if (!children_.empty()) {
        const HeldChildren held(children_);
        for (auto it = held.rbegin(); it != held.rend(); ++it) {
            if ((*it)->parent_ == this && (*it)->running_) (*it)->onExit();
        }
    }
    running_ = false;
}

void Node::cleanup() {
    stopAllActions();
    unscheduleAllCallbacks();
    if (children_.empty()) return;
    for (const RefPtr<Node>& child : HeldChildren(children_)) {
        if (child->parent_ == this) child->cleanup();
    }
}

// ---- actions ----------------------------------------------------------------------------

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node: runAction with no action");
        return nullptr;
    }
    NodeServices::get().addAction(action, this);
    return action;
}

void Node::stopAllActions() {
    if (NodeServices* s = NodeServices::getIfRunning()) s->removeAllActionsFromTarget(this);
}

void Node::stopAction(Action* action) {
    if (!action) return;
    if (NodeServices* s = NodeServices::getIfRunning()) s->removeActionOf(action, this);
}

void Node::stopActionByTag(int tag) {
    if (NodeServices* s = NodeServices::getIfRunning()) s->removeActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    const NodeServices* s = NodeServices::getIfRunning();
    return s ? s->getNumberOfRunningActionsInTarget(this) : 0;
}

// ---- timers -----------------------------------------------------------------------------

void Node::schedule(TimerCallback callback, std::string_view key, float interval, unsigned repeat, float delay) {
    NodeServices::get().schedule(std::move(callback), this, key, interval, repeat, delay);
}

void Node::unschedule(std::string_view key) {
    if (NodeServices* s = NodeServices::getIfRunning()) s->unschedule(key, this);
}

void Node::unscheduleAllCallbacks() {
    if (NodeServices* s = NodeServices::getIfRunning()) s->unscheduleAllForTarget(this);
}

bool Node::isScheduled(std::string_view key) const {
    const NodeServices* s = NodeServices::getIfRunning();
    return s && s->isScheduled(key, this);
}

void Node::scheduleUpdate() {
    NodeServices::get().scheduleUpdate([this](float dt) { update(dt); }, this);
}

void Node::unscheduleUpdate() {
    if (NodeServices* s = NodeServices::getIfRunning()) s->unscheduleUpdate(this);
}

void Node::update(float) {}

// ---- drawing ----------------------------------------------------------------------------

void Node::visit(DrawList& list, const AffineTransform& parentToWorld) const {
    if (!visible_) return;
    const AffineTransform toWorld = parentToWorld.concat(getNodeToParentTransform());
    if (children_.empty()) {
        draw(list, toWorld);
        return;
    }
    const std::vector<Node*> ordered = getChildrenInDrawOrder();
    auto it = ordered.begin();
    for (; it != ordered.end() && (*it)->localZOrder_ < 0; ++it) (*it)->visit(list, toWorld);
    draw(list, toWorld);
    for (; it != ordered.end(); ++it) (*it)->visit(list, toWorld);
}

void Node::draw(DrawList&, const AffineTransform&) const {}

}  // namespace engine
