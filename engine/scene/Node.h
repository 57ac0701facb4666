// The scene-graph node: transform, tree, lifecycle, actions and timers. Every screen element
// derives from it. A parent holds a reference to each child; raw Node pointers are
// non-owning and valid while the node is in a tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

class Action;
class DrawList;

class Node : public Ref {
public:
    static Node* create();
    // The creation step; subclasses call the base's init() first. Answers false on failure.
    virtual bool init();

    // ---- tree ---------------------------------------------------------------------------
    // Adding retains the child; a child that already has a parent is a programming error and
    // is logged and ignored. A child added to a running node enters at once.
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);

    Node* getChildByTag(int tag) const;
    // Direct children only; the first child of that name in adding order.
    Node* getChildByName(const std::string& name) const;
    template <class T>
    T* getChildByName(const std::string& name) const {
        return dynamic_cast<T*>(getChildByName(name));
    }
    // The first node of that name in this subtree, depth first (this node excluded).
    Node* findDescendantByName(const std::string& name) const;

    // Children in the order they were added.
    const std::vector<Node*>& getChildren() const { return children_; }
    // Room for that many children, for a node about to get them all at once.
    void reserveChildren(std::size_t count) { children_.reserve(count); }
    std::size_t getChildrenCount() const { return children_.size(); }
    // Children in draw order: local z-order, then order of adding.
    std::vector<Node*> getChildrenInDrawOrder() const;
    // The same into `out` (its room reused), for a caller that sorts often.
    void getChildrenInDrawOrder(std::vector<Node*>& out) const;
    Node* getParent() const { return parent_; }

    // Removal with clean-up stops the subtree's actions and timers. Removal releases the
    // parent's reference (the node may be deleted at once if nobody else holds it).
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeAllChildren() { removeAllChildrenWithCleanup(true); }

    // ---- properties ---------------------------------------------------------------------
    virtual void setPosition(const Vec2& position) { position_ = position; }
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return position_; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { setPosition(Vec2(x, position_.y)); }
    void setPositionY(float y) { setPosition(Vec2(position_.x, y)); }

    // The anchor point in fractions of the content size (0,0 bottom left .. 1,1 top right).
    virtual void setAnchorPoint(const Vec2& anchor) { anchor_ = anchor; }
    const Vec2& getAnchorPoint() const { return anchor_; }
    // When true, the position places the node's bottom-left corner, not its anchor point
    // (the anchor then only centres scaling). Layers and scenes start with it true.
    void setIgnoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }

    virtual void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    void setScale(float sx, float sy) {
        scaleX_ = sx;
        scaleY_ = sy;
    }
    void setScaleX(float sx) { scaleX_ = sx; }
    void setScaleY(float sy) { scaleY_ = sy; }
    // The X scale (the common case of a uniform scale).
    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }

    virtual void setVisible(bool visible) { visible_ = visible; }
    bool isVisible() const { return visible_; }
    // True when this node and every ancestor are visible.
    bool isVisibleInTree() const;

    void setTag(int tag) { tag_ = tag; }
    int getTag() const { return tag_; }
    void setName(const std::string& name) { name_ = name; }
    const std::string& getName() const { return name_; }

    void setLocalZOrder(int z) { localZOrder_ = z; }
    int getLocalZOrder() const { return localZOrder_; }

    virtual void setContentSize(const Size& size) { contentSize_ = size; }
    const Size& getContentSize() const { return contentSize_; }

    // Own opacity and colour (0-255); they tint what this node draws, not its children.
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    std::uint8_t getOpacity() const { return opacity_; }
    virtual void setColor(const Color3B& color) { color_ = color; }
    const Color3B& getColor() const { return color_; }

    // ---- geometry -----------------------------------------------------------------------
    AffineTransform getNodeToParentTransform() const;
    AffineTransform getNodeToWorldTransform() const;
    AffineTransform getWorldToNodeTransform() const;
    // The content rectangle mapped into the parent's coordinates (axis-aligned hull).
    Rect getBoundingBox() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;

    // ---- lifecycle ----------------------------------------------------------------------
    // Entering runs the parent before its children; leaving runs the children (last added
    // first) before the parent. Subclasses call the base.
    virtual void onEnter();
    virtual void onExit();
    // Stops this subtree's actions and timers (removal with clean-up calls it).
    virtual void cleanup();
    // True between onEnter and onExit: the node is part of the running scene.
    bool isRunning() const { return running_; }

    // ---- actions ------------------------------------------------------------------------
    // Starts the action on this node (the action manager keeps it while it runs).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    std::size_t getNumberOfRunningActions() const;

    // ---- timers -------------------------------------------------------------------------
    using TimerCallback = std::function<void(float dt)>;
    static constexpr unsigned kRepeatForever = 0xfffffffeu;
    // Runs callback every interval seconds (0: every frame); the first call comes one
    // interval (or `delay`, when given) after scheduling; repeat counts the calls after the
    // first. Scheduling a key that is already scheduled keeps its remaining repeats and
    // takes the new interval.
    void schedule(TimerCallback callback, std::string_view key, float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0);
    void unschedule(std::string_view key);
    void unscheduleAllCallbacks();
    bool isScheduled(std::string_view key) const;
    // Calls update(dt) every frame.
    void scheduleUpdate();
    void unscheduleUpdate();
    virtual void update(float dt);

    // ---- drawing ------------------------------------------------------------------------
    // Appends this subtree to the list in draw order (invisible subtrees are skipped).
    void visit(DrawList& list, const AffineTransform& parentToWorld) const;
    // Appends what this node itself draws; `toWorld` maps its content space to design space.
    virtual void draw(DrawList& list, const AffineTransform& toWorld) const;

    ~Node() override;

protected:
    Node();

private:
    void detachChild(Node* child, bool cleanup);

    Node* parent_ = nullptr;
    std::vector<Node*> children_;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    bool running_ = false;
    int tag_ = -1;
    int localZOrder_ = 0;
    std::uint64_t arrival_ = 0;  // the order children were added in: breaks z-order ties
    std::string name_;
    std::uint8_t opacity_ = 255;
    Color3B color_;
};

}  // namespace engine
