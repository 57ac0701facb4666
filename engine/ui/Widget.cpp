// Touch handling shared by the controls: claim a touch that begins on the widget, show the
// pressed look while the finger stays on it, click on a release inside.
#include "engine/ui/Widget.h"

#include "engine/render/DrawList.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Event.h"
#include "engine/runtime/EventDispatcher.h"

namespace engine {

bool Widget::init() {
    if (!Node::init()) return false;
    setAnchorPoint(Vec2(0.5f, 0.5f));
    return true;
}

Widget::~Widget() {
    // Normally onExit has removed the listener already. If the widget dies without leaving the
    // tree (the whole engine being torn down), the dispatcher may still hold the listener, so
    // it is made harmless instead of reaching for a dispatcher that may be gone.
    if (listener_) {
        listener_->setEnabled(false);
        listener_->onTouchBegan = nullptr;
        listener_->onTouchMoved = nullptr;
        listener_->onTouchEnded = nullptr;
        listener_->onTouchCancelled = nullptr;
        listener_->release();
        listener_ = nullptr;
    }
}

void Widget::onEnter() {
    Node::onEnter();
    updateListener();
}

void Widget::onExit() {
    setHighlighted(false);
    Node::onExit();
    updateListener();
}

void Widget::setTouchEnabled(bool enabled) {
    touchEnabled_ = enabled;
    if (!enabled) setHighlighted(false);
    updateListener();
}

void Widget::setSwallowTouches(bool swallow) {
    swallow_ = swallow;
    if (listener_) listener_->setSwallowTouches(swallow);
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(convertToNodeSpace(worldPoint));
}

void Widget::releaseUpEvent() {}

void Widget::runClickHandler() {
    // A copy: the handler may replace the widget's handler or remove the widget.
    ClickCallback click = click_;
    if (click) click(this);
}

void Widget::updateListener() {
    const bool wanted = touchEnabled_ && isRunning();
    // Leaving may happen while the engine is being torn down: never make a director for that.
    Director* director = wanted ? Director::getInstance() : Director::getInstanceIfExists();
    EventDispatcher* dispatcher = director ? director->getEventDispatcher() : nullptr;
    if (wanted && dispatcher && !listener_) {
        listener_ = EventListenerTouchOneByOne::create();
        listener_->retain();
        listener_->setSwallowTouches(swallow_);
        listener_->onTouchBegan = [this](Touch* touch, Event*) {
            if (!enabled_ || !touchEnabled_ || !isVisibleInTree() || !hitTest(touch->getLocation())) return false;
            setHighlighted(true);
            return true;
        };
        listener_->onTouchMoved = [this](Touch* touch, Event*) { setHighlighted(hitTest(touch->getLocation())); };
        listener_->onTouchEnded = [this](Touch* touch, Event*) {
            // The click handler may remove this widget (a dialog closing itself); keep it alive
            // until the release has been handled completely.
            RefPtr<Widget> keep(this);
            const bool inside = hitTest(touch->getLocation());
            setHighlighted(false);
            if (inside && enabled_ && isVisibleInTree()) {
                runClickHandler();
                releaseUpEvent();
            }
        };
        listener_->onTouchCancelled = [this](Touch*, Event*) { setHighlighted(false); };
        dispatcher->addEventListenerWithSceneGraphPriority(listener_, this);
    } else if (!wanted && listener_) {
        if (dispatcher) dispatcher->removeEventListener(listener_);
        listener_->release();
        listener_ = nullptr;
    }
}

void Widget::addQuad(DrawList& list, const AffineTransform& toWorld, const Texture* texture, const Rect& rect,
                     const Color4B& color, float u0, float v0, float u1, float v1) {
    Quad quad;
    quad.texture = texture;
    quad.corners[0] = toWorld.apply(Vec2(rect.getMinX(), rect.getMinY()));
    quad.corners[1] = toWorld.apply(Vec2(rect.getMaxX(), rect.getMinY()));
    quad.corners[2] = toWorld.apply(Vec2(rect.getMaxX(), rect.getMaxY()));
    quad.corners[3] = toWorld.apply(Vec2(rect.getMinX(), rect.getMaxY()));
    quad.u0 = u0;
    quad.v0 = v0;
    quad.u1 = u1;
    quad.v1 = v1;
    quad.color = color;
    list.add(quad);
}

}  // namespace engine
