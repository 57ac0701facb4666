// A plain layer: a node the size of the visible screen whose position places its bottom-left
// corner. Screens and the scene derive from it.
#pragma once

#include "engine/scene/Node.h"

namespace engine {

class Layer : public Node {
public:
    static Layer* create();
    bool init() override;
};

}  // namespace engine
