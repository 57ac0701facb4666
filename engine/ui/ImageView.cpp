// A picture by file name, drawn whole or as nine slices around its cap insets.
#include "engine/ui/ImageView.h"

#include <algorithm>

#include "engine/render/image/TextureCache.h"

namespace engine {

ImageView* ImageView::create() {
    auto* view = new ImageView();
    if (view->init()) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

ImageView* ImageView::create(const std::string& fileName) {
    auto* view = new ImageView();
    if (view->initWithFile(fileName)) {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

bool ImageView::init() {
    if (!Widget::init()) return false;
    // A picture is decoration: it must not swallow touches meant for what lies below it.
    setTouchEnabled(false);
    return true;
}

bool ImageView::initWithFile(const std::string& fileName) {
    if (!init()) return false;
    loadTexture(fileName);
    return true;
}

void ImageView::loadTexture(const std::string& fileName) {
    fileName_ = fileName;
    if (fileName.empty()) {
        texture_.reset();
        return;
    }
    texture_ = TextureCache::getInstance().addImage(fileName);
    if (!scale9_) followPicture();
}

void ImageView::followPicture() {
    if (texture_)
        Widget::setContentSize(
            Size(static_cast<float>(texture_->getWidth()), static_cast<float>(texture_->getHeight())));
}

void ImageView::setScale9Enabled(bool enabled) {
    scale9_ = enabled;
    if (enabled) {
        if (hasRequestedSize_) Widget::setContentSize(requestedSize_);
    } else {
        followPicture();
    }
}

void ImageView::setContentSize(const Size& size) {
    requestedSize_ = size;
    hasRequestedSize_ = true;
    if (scale9_ || !texture_) Widget::setContentSize(size);
}

void ImageView::draw(DrawList& list, const AffineTransform& toWorld) const {
    if (!texture_) return;
    const Size& size = getContentSize();
    if (!scale9_) {
        addQuad(list, toWorld, texture_.get(), Rect(0, 0, size.width, size.height), tint());
        return;
    }
    const float pw = static_cast<float>(texture_->getWidth());
    const float ph = static_cast<float>(texture_->getHeight());
    if (pw <= 0 || ph <= 0 || size.width <= 0 || size.height <= 0) return;

    Rect centre = capInsets_;
    if (centre.size.width <= 0 || centre.size.height <= 0) centre = Rect(pw / 3, ph / 3, pw / 3, ph / 3);
    // Keep the centre inside the picture whatever the layout asked for.
    const float cx0 = std::clamp(centre.getMinX(), 0.0f, pw);
    const float cx1 = std::clamp(centre.getMaxX(), cx0, pw);
    const float cy0 = std::clamp(centre.getMinY(), 0.0f, ph);  // from the top
    const float cy1 = std::clamp(centre.getMaxY(), cy0, ph);

    // Source edges in picture pixels: columns left to right, rows top to bottom.
    const float sx[4] = {0, cx0, cx1, pw};
    const float sy[4] = {0, cy0, cy1, ph};

    // Destination edges in content space: caps keep their size unless they do not fit.
    float left = cx0, right = pw - cx1, top = cy0, bottom = ph - cy1;
    if (left + right > size.width) {
        const float k = size.width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > size.height) {
        const float k = size.height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    const float dx[4] = {0, left, size.width - right, size.width};
    // Rows top to bottom in content space (origin bottom left).
    const float dy[4] = {size.height, size.height - top, bottom, 0};

    const Color4B color = tint();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            const float w = dx[col + 1] - dx[col];
            const float h = dy[row] - dy[row + 1];
            if (w <= 0 || h <= 0) continue;
            addQuad(list, toWorld, texture_.get(), Rect(dx[col], dy[row + 1], w, h), color, sx[col] / pw, sy[row] / ph,
                    sx[col + 1] / pw, sy[row + 1] / ph);
        }
    }
}

}  // namespace engine
