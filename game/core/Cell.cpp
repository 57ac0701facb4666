// One board or piece cell: its picture and its single overlay.
#include "core/Cell.h"

#include "core/BoardGeometry.h"
#include "engine/base/Log.h"

namespace {

// The kept sprite showing `imageName`, or a new one when none is kept.
engine::Sprite* keptOrNew(const engine::RefPtr<engine::Sprite>& kept, const std::string& imageName) {
    if (!kept) return engine::Sprite::create(imageName);
    kept->setTexture(imageName);
    return kept.get();
}

}  // namespace

Cell* Cell::create() {
    auto* cell = new Cell();
    if (cell->init()) {
        cell->autorelease();
        return cell;
    }
    delete cell;
    return nullptr;
}

Cell* Cell::create(engine::NodePool<Cell>* pool) {
    Cell* cell = pool ? pool->take() : nullptr;
    if (cell == nullptr) return create();
    // The pool has set what every node has; the layer's own colour and size come back here.
    if (!cell->init()) return nullptr;
    return cell;
}

void Cell::giveCellsBack(engine::Node& parent, engine::NodePool<Cell>& pool) {
    // Last first: each leaves from the end of the parent's children, so the ones before it keep
    // their places and no copy of the list is needed.
    const std::vector<engine::Node*>& children = parent.getChildren();
    for (std::size_t i = children.size(); i-- > 0;) {
        if (i >= children.size()) continue;
        if (auto* cell = dynamic_cast<Cell*>(children[i])) cell->giveBack(pool);
    }
}

void Cell::giveBack(engine::NodePool<Cell>& pool) {
    removeEffectImage();
    if (clipImage != nullptr) {
        sparePicture_.reset(clipImage);
        clipImage = nullptr;
        sparePicture_->removeFromParentAndCleanup(true);
    }
    pool.give(this);
}

bool Cell::init() {
    // Transparent grey: only the pictures show, the layer itself only gives the cell its size.
    return engine::LayerColor::initWithColor(engine::Color4B(128, 128, 128, 0), BoardGeometry::kCellSize,
                                             BoardGeometry::kCellSize);
}

Cell::~Cell() = default;

void Cell::addClipImageWithSize(const std::string& imageName, float scale) {
    if (clipImage != nullptr) {
        // A second call would stack two pictures; reuse the one there is.
        engine::log("cell already has a picture, replacing it by %s", imageName.c_str());
        clipImage->setTexture(imageName);
        clipImage->setScale(scale);
        return;
    }
    // The picture of the cell's last use, if kept: only its texture and scale ever change.
    engine::Sprite* sprite = keptOrNew(sparePicture_, imageName);
    if (sprite == nullptr) {
        engine::log("cannot make the cell picture %s", imageName.c_str());
        return;
    }
    sprite->setIgnoreAnchorPointForPosition(false);
    sprite->setAnchorPoint(engine::Vec2(0, 0));
    sprite->setScale(scale);
    sprite->setPosition(0, 0);
    addChild(sprite);
    clipImage = sprite;
    sparePicture_.reset();
}

void Cell::setClipImage(const std::string& imageName) {
    if (clipImage == nullptr) {
        addClipImageWithSize(imageName, 1.0f);
        return;
    }
    clipImage->setTexture(imageName);
}

void Cell::addEffectImage(const std::string& imageName) {
    removeEffectImage();
    // The overlay of the cell's last one, if kept: nothing but its picture and place changes.
    engine::Sprite* sprite = keptOrNew(spareOverlay_, imageName);
    if (sprite == nullptr) {
        engine::log("cannot make the cell overlay %s", imageName.c_str());
        return;
    }
    const engine::Size& size = getContentSize();
    sprite->setPosition(size.width / 2, size.height / 2);
    addChild(sprite);
    effectImage = sprite;
    spareOverlay_.reset();
}

void Cell::removeEffectImage() {
    if (effectImage == nullptr) return;
    engine::Sprite* overlay = effectImage;
    effectImage = nullptr;
    // Kept for the cell's next overlay: a barrier moves every hundred points.
    spareOverlay_.reset(overlay);
    overlay->removeFromParentAndCleanup(true);
}
