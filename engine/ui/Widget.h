// Base of the touchable controls. A widget with touch enabled takes a touch that begins on
// it (swallowing it), shows itself pressed while the finger stays on it, and runs its click
// handler on a release inside. It listens with its own scene-graph priority.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

class EventListenerTouchOneByOne;
class Texture;
class Touch;

using ClickCallback = std::function<void(Ref* sender)>;

// The layout-callback interface: maps the callback name a layout stores on a control to a
// handler (an empty function when the name is unknown).
class WidgetCallbackHandler {
public:
    virtual ~WidgetCallbackHandler() = default;
    virtual ClickCallback onLocateClickCallback(const std::string& callbackName) = 0;
};

class Widget : public Node {
public:
    bool init() override;
    void onEnter() override;
    void onExit() override;

    void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return touchEnabled_; }
    // A disabled widget takes no touches and shows its disabled look.
    virtual void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isEnabled() const { return enabled_; }
    bool isHighlighted() const { return highlighted_; }
    void setSwallowTouches(bool swallow);

    void addClickEventListener(ClickCallback callback) { click_ = std::move(callback); }
    // The callback name a layout stored on this control (empty when none).
    void setCallbackName(const std::string& name) { callbackName_ = name; }
    const std::string& getCallbackName() const { return callbackName_; }

    // True when the world point lies on the widget (content rectangle, edges inside).
    bool hitTest(const Vec2& worldPoint) const;

    ~Widget() override;

protected:
    Widget() = default;
    // Called on a release inside, after the click handler; CheckBox flips here.
    virtual void releaseUpEvent();
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    void runClickHandler();
    // Appends one quad covering `rect` (in this widget's content space) with the part of the
    // texture between (u0, v0) and (u1, v1), v from the top; a null texture is a solid quad.
    static void addQuad(DrawList& list, const AffineTransform& toWorld, const Texture* texture, const Rect& rect,
                        const Color4B& color, float u0 = 0, float v0 = 0, float u1 = 1, float v1 = 1);
    // The node's colour and opacity, the tint its pictures are drawn with.
    Color4B tint() const { return Color4B(getColor(), getOpacity()); }

private:
    void updateListener();
    EventListenerTouchOneByOne* listener_ = nullptr;  // retained
    ClickCallback click_;
    std::string callbackName_;
    bool touchEnabled_ = true;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool swallow_ = true;
};

}  // namespace engine
