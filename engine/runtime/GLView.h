// The view the game draws into: a frame size in device pixels and a design resolution with
// the fixed-width policy (the design width fills the frame width; the visible design height is
// the frame height divided by that scale, rounded up). A desktop host shows it as a window.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"

namespace engine {

enum class ResolutionPolicy { FIXED_WIDTH };

class GLView : public Ref {
public:
    static GLView* create(const std::string& viewName);
    static GLView* createWithRect(const std::string& viewName, const Rect& rect);
    bool init(const std::string& viewName, const Size& frameSize);

    const std::string& getViewName() const { return name_; }
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return frame_; }
    void setDesignResolutionSize(float width, float height, ResolutionPolicy policy);
    // The design size after the policy (width as given, height the visible height).
    const Size& getDesignResolutionSize() const { return design_; }
    Size getVisibleSize() const { return design_; }
    Vec2 getVisibleOrigin() const { return Vec2::ZERO; }
    // Device pixels per design point.
    float getScale() const { return scale_; }
    // Maps a frame point (pixels, origin top left) to design coordinates (origin bottom left).
    Vec2 frameToDesign(const Vec2& framePoint) const;

private:
    void applyPolicy();
    std::string name_;
    Size frame_;
    Size requestedDesign_;
    Size design_;
    float scale_ = 1;
    bool hasDesign_ = false;
};

}  // namespace engine
