// The named nodes a screen takes from its layout: a missing or mistyped node is one log line
// that names the screen, and the screen carries on without it.
#pragma once

#include "engine/base/Log.h"
#include "engine/scene/Node.h"

// The child of parent named name, or null (with "<screen>: the layout has no node ..." logged).
engine::Node* layoutChild(const char* screen, engine::Node* parent, const char* name);

// The child named name as a T, or null (with a log line when it is missing or of another kind;
// kind is how the line names T).
template <class T>
T* layoutChildAs(const char* screen, engine::Node* parent, const char* name, const char* kind) {
    engine::Node* node = layoutChild(screen, parent, name);
    T* typed = dynamic_cast<T*>(node);
    if (node && !typed) engine::log("%s: node \"%s\" is not a %s", screen, name, kind);
    return typed;
}
