// The sprite: a picture from the texture cache drawn as one quad over its content size.
#include "engine/scene/Sprite.h"

#include "engine/render/DrawList.h"
#include "engine/render/image/TextureCache.h"

namespace engine {

// Both factories answer an autoreleased sprite, or delete it and answer null when its init fails.
// A file name travels through initWithFile to setTexture, which fetches the picture and sizes the
// node to it. Drawing reads the content size, not the texture's, so a size set after the picture
// stretches it.
Sprite::Sprite() { setAnchorPoint(Vec2::ANCHOR_MIDDLE); }

Sprite* Sprite::create() {
    auto* sprite = new Sprite();
    if (sprite->init()) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

Sprite* Sprite::create(const std::string& fileName) {
    auto* sprite = new Sprite();
    if (sprite->initWithFile(fileName)) {
        sprite->autorelease();
        return sprite;
    }
    delete sprite;
    return nullptr;
}

bool Sprite::init() { return Node::init(); }

bool Sprite::initWithFile(const std::string& fileName) {
    if (!Node::init()) return false;
    // A broken picture still makes a sprite: the cache answers a placeholder and logs it.
    setTexture(fileName);
    return true;
}

void Sprite::setTexture(const std::string& fileName) {
    fileName_ = fileName;
    setTexture(TextureCache::getInstance().addImage(fileName));
}

// Each call overwrites the content size: a 64 x 32 texture makes the node 64 x 32, and null makes
// it zero. fileName_ stays as it was, since only the overload taking a name records one.
void Sprite::setTexture(Texture* texture) {
    texture_.reset(texture);
    if (texture) {
        setContentSize(Size(static_cast<float>(texture->getWidth()), static_cast<float>(texture->getHeight())));
    } else {
        setContentSize(Size::ZERO);
    }
}

void Sprite::draw(DrawList& list, const AffineTransform& toWorld) const {
    if (!texture_) return;
    const Size& size = getContentSize();
    Quad quad;
    quad.texture = texture_.get();
    quad.corners[0] = toWorld.apply({0, 0});
    quad.corners[1] = toWorld.apply({size.width, 0});
    quad.corners[2] = toWorld.apply({size.width, size.height});
    quad.corners[3] = toWorld.apply({0, size.height});
    // Swapping the texture coordinates mirrors the picture while the corners, and so the place it
    // covers, stay put.
    if (flippedX_) {
        quad.u0 = 1;
        quad.u1 = 0;
    }
    quad.color = Color4B(getColor(), getOpacity());
    list.add(quad);
}

}  // namespace engine
