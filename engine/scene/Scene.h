// The root of a running node tree: a layer (the visible design area) that the director runs.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

class Scene : public Layer {
public:
    static Scene* create();
};

}  // namespace engine
