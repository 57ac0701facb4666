// A picture from an image file, drawn over its content size (the picture's size in points).
// A broken or missing picture is one log line and a visible placeholder.
#pragma once

#include <string>

#include "engine/render/image/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
public:
    static Sprite* create();  // no picture, draws nothing
    static Sprite* create(const std::string& fileName);
    bool init() override;
    virtual bool initWithFile(const std::string& fileName);

    // Replaces the picture by file name; the content size follows the new picture.
    void setTexture(const std::string& fileName);
    void setTexture(Texture* texture);
    Texture* getTexture() const { return texture_.get(); }
    // The file name last given (as given, not resolved), or empty.
    const std::string& getFileName() const { return fileName_; }

    void setFlippedX(bool flipped) { flippedX_ = flipped; }

    void draw(DrawList& list, const AffineTransform& toWorld) const override;

protected:
    Sprite();

private:
    RefPtr<Texture> texture_;
    std::string fileName_;
    bool flippedX_ = false;
};

}  // namespace engine
