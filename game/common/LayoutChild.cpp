// The named nodes a screen takes from its layout.
#include "common/LayoutChild.h"

engine::Node* layoutChild(const char* screen, engine::Node* parent, const char* name) {
    engine::Node* node = parent ? parent->getChildByName(name) : nullptr;
    if (!node) engine::log("%s: the layout has no node \"%s\"", screen, name);
    return node;
}
