// A push button drawn with the picture of its state: disabled, pressed or normal.
#include "engine/ui/Button.h"

#include "engine/render/image/TextureCache.h"

namespace engine {

// Pictures are loaded into three independent slots, and the one to show is picked afresh at each
// draw from the widget's enabled and highlighted flags, so a state change needs no reloading. Only
// the normal picture sets the content size. The choice is written twice, in getCurrentFile and in
// draw, and the two must change together to keep the reported file matching the picture.
Button* Button::create() {
    auto* button = new Button();
    if (button->init()) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

Button* Button::create(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    auto* button = new Button();
    if (button->init(normal, pressed, disabled)) {
        button->autorelease();
        return button;
    }
    delete button;
    return nullptr;
}

bool Button::init() { return Widget::init(); }

bool Button::init(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    if (!init()) return false;
    loadTextures(normal, pressed, disabled);
    return true;
}

void Button::loadTextures(const std::string& normal, const std::string& pressed, const std::string& disabled) {
    loadTextureNormal(normal);
    loadTexturePressed(pressed);
    loadTextureDisabled(disabled);
}

void Button::loadTextureNormal(const std::string& fileName) {
    if (fileName.empty()) return;
    normal_ = TextureCache::getInstance().addImage(fileName);
    normalFile_ = fileName;
    // Pressed and disabled pictures are drawn over this size too: with a 100 x 50 normal picture,
    // a 90 x 40 pressed one is stretched to 100 x 50.
    setContentSize(Size(static_cast<float>(normal_->getWidth()), static_cast<float>(normal_->getHeight())));
}

void Button::loadTexturePressed(const std::string& fileName) {
    if (fileName.empty()) return;
    pressed_ = TextureCache::getInstance().addImage(fileName);
    pressedFile_ = fileName;
}

void Button::loadTextureDisabled(const std::string& fileName) {
    if (fileName.empty()) return;
    disabled_ = TextureCache::getInstance().addImage(fileName);
    disabledFile_ = fileName;
}

const std::string& Button::getCurrentFile() const {
    // Disabled is tested first, so a button both disabled and highlighted never shows the pressed
    // picture; lacking a disabled one, it shows the normal.
    if (!isEnabled()) return disabled_ ? disabledFile_ : normalFile_;
    if (isHighlighted() && pressed_) return pressedFile_;
    return normalFile_;
}

void Button::draw(DrawList& list, const AffineTransform& toWorld) const {
    const Texture* texture = normal_.get();
    if (!isEnabled()) {
        if (disabled_) texture = disabled_.get();
    } else if (isHighlighted() && pressed_) {
        texture = pressed_.get();
    }
    // Reached with null when the normal picture was never loaded and the current state has none of
    // its own.
    if (!texture) return;
    const Size& size = getContentSize();
    addQuad(list, toWorld, texture, Rect(0, 0, size.width, size.height), tint());
}

}  // namespace engine
