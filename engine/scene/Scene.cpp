// The scene: a root node as large as the visible design area.
#include "engine/scene/Scene.h"

#include "engine/scene/NodeServices.h"

namespace engine {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

bool Scene::init() {
    if (!Node::init()) return false;
    setIgnoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2::ANCHOR_MIDDLE);
    setContentSize(NodeServices::get().getVisibleSize());
    return true;
}

}  // namespace engine
