// The view: frame size in pixels and the design resolution under the fixed-width policy.
#include "engine/runtime/GLView.h"

#include <cmath>

#include "engine/base/Log.h"

namespace engine {
namespace {

// The frame a view gets when nobody names one: a phone held upright.
constexpr float kDefaultFrameWidth = 540;
constexpr float kDefaultFrameHeight = 960;

}  // namespace

GLView* GLView::create(const std::string& viewName) {
    return createWithRect(viewName, Rect(0, 0, kDefaultFrameWidth, kDefaultFrameHeight));
}

GLView* GLView::createWithRect(const std::string& viewName, const Rect& rect) {
    auto* view = new GLView();
    if (view->init(viewName, rect.size)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool GLView::init(const std::string& viewName, const Size& frameSize) {
    name_ = viewName;
    setFrameSize(frameSize.width, frameSize.height);
    return true;
}

void GLView::setFrameSize(float width, float height) {
    frame_ = Size(width, height);
    applyPolicy();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy) {
    if (width <= 0 || height <= 0) {
        log("GLView: design resolution %.0f x %.0f ignored", width, height);
        return;
    }
    requestedDesign_ = Size(width, height);
    hasDesign_ = true;
    applyPolicy();
}

void GLView::applyPolicy() {
    if (!hasDesign_ || frame_.width <= 0 || frame_.height <= 0) {
        // Without a design resolution (or a usable frame) one point is one pixel.
        design_ = hasDesign_ ? requestedDesign_ : frame_;
        scale_ = 1;
        return;
    }
    // Fixed width: the design width fills the frame width and the height follows the frame's
    // shape. Worked in double, and rounded up with a little slack, so that 1280 / (720/1080)
    // gives 1920 and not 1921.
    const double scale = static_cast<double>(frame_.width) / requestedDesign_.width;
    const double visibleHeight = std::ceil(static_cast<double>(frame_.height) / scale - 1e-4);
    scale_ = static_cast<float>(scale);
    design_ = Size(requestedDesign_.width, static_cast<float>(visibleHeight));
}

Vec2 GLView::frameToDesign(const Vec2& framePoint) const {
    const float s = scale_ > 0 ? scale_ : 1;
    return Vec2(framePoint.x / s, (frame_.height - framePoint.y) / s);
}

}  // namespace engine
