// Builds node trees from layout files (see engine/io/LayoutReader.h for the format).
// A missing or unreadable file, or an unknown node kind, is one clear log line and an empty
// placeholder node in its place, never a crash or a null answer.
#pragma once

#include <string>

#include "engine/io/LayoutReader.h"
#include "engine/scene/Node.h"

namespace engine {

class LayoutLoader {
public:
    // The root of the layout "<baseName>.json" found through the search order (autoreleased).
    static Node* createNode(const std::string& baseName);
    static Node* createNode(const LayoutDesc& desc);
};

}  // namespace engine
