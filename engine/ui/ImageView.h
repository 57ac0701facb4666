// A picture shown by file name. With nine-slice on, the content size is settable and the
// picture's corners keep their size while the edges and centre stretch; without it the
// content size is the picture's (a size asked for then waits until nine-slice is switched on).
// Takes no touches unless touch is enabled.
#pragma once

#include <string>

#include "engine/render/image/Texture.h"
#include "engine/ui/Widget.h"

namespace engine {

class ImageView : public Widget {
public:
    static ImageView* create();
    static ImageView* create(const std::string& fileName);
    bool init() override;
    bool initWithFile(const std::string& fileName);

    // Shows another picture; without nine-slice the content size follows it.
    void loadTexture(const std::string& fileName);
    const std::string& getFileName() const { return fileName_; }
    Texture* getTexture() const { return texture_.get(); }

    void setScale9Enabled(bool enabled);
    bool isScale9Enabled() const { return scale9_; }
    // The centre part of the picture, in picture pixels from its top-left corner: the parts
    // left, right, above and below it are the caps that keep their size. An empty rectangle
    // means a third of each side. Caps larger than the content size shrink to fit.
    void setCapInsets(const Rect& insets) { capInsets_ = insets; }
    const Rect& getCapInsets() const { return capInsets_; }
    void setContentSize(const Size& size) override;

    void draw(DrawList& list, const AffineTransform& toWorld) const override;

protected:
    ImageView() = default;

private:
    RefPtr<Texture> texture_;
    std::string fileName_;
    void followPicture();
    bool scale9_ = false;
    Rect capInsets_;
    // The size asked for with setContentSize, applied while nine-slice is on.
    Size requestedSize_;
    bool hasRequestedSize_ = false;
};

}  // namespace engine
