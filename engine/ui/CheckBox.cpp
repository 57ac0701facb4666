// A check box: the background picture, and the cross on top while selected.
#include "engine/ui/CheckBox.h"

#include "engine/render/image/TextureCache.h"

namespace engine {

CheckBox* CheckBox::create() {
    auto* box = new CheckBox();
    if (box->init()) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

CheckBox* CheckBox::create(const std::string& background, const std::string& cross) {
    auto* box = new CheckBox();
    if (box->init(background, cross)) {
        box->autorelease();
        return box;
    }
    delete box;
    return nullptr;
}

bool CheckBox::init() { return Widget::init(); }

bool CheckBox::init(const std::string& background, const std::string& cross) {
    if (!init()) return false;
    loadTextures(background, cross);
    return true;
}

void CheckBox::loadTextures(const std::string& background, const std::string& cross) {
    if (!background.empty()) {
        background_ = TextureCache::getInstance().addImage(background);
        backgroundFile_ = background;
        setContentSize(Size(static_cast<float>(background_->getWidth()), static_cast<float>(background_->getHeight())));
    }
    if (!cross.empty()) {
        cross_ = TextureCache::getInstance().addImage(cross);
        crossFile_ = cross;
        // Without a background the cross alone gives the box its size.
        if (!background_)
            setContentSize(Size(static_cast<float>(cross_->getWidth()), static_cast<float>(cross_->getHeight())));
    }
}

void CheckBox::releaseUpEvent() {
    // The click handler has already run and seen the old state; the event reports the new one.
    selected_ = !selected_;
    EventCallback event = event_;
    if (event) event(this, selected_ ? EventType::SELECTED : EventType::UNSELECTED);
}

void CheckBox::draw(DrawList& list, const AffineTransform& toWorld) const {
    const Size& size = getContentSize();
    const Rect rect(0, 0, size.width, size.height);
    if (background_) addQuad(list, toWorld, background_.get(), rect, tint());
    if (selected_ && cross_) {
        // The cross keeps its own size, centred on the box.
        const float w = static_cast<float>(cross_->getWidth());
        const float h = static_cast<float>(cross_->getHeight());
        addQuad(list, toWorld, cross_.get(), Rect((size.width - w) / 2, (size.height - h) / 2, w, h), tint());
    }
}

}  // namespace engine
