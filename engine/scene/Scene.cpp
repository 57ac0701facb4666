// The scene: a root node as large as the visible design area.
#include "engine/scene/Scene.h"

namespace engine {

Scene* Scene::create() { return createAutoreleased<Scene>(); }

}  // namespace engine
