// The plain layer: the visible design area, placed by its bottom-left corner.
#include "engine/scene/Layer.h"

#include "engine/scene/NodeServices.h"

namespace engine {

Layer* Layer::create() { return createAutoreleased<Layer>(); }

bool Layer::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(NodeServices::get().getVisibleSize());
    return true;
}

}  // namespace engine
