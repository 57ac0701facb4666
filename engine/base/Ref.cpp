// Reference counting and the one autorelease pool that the Director drains every frame.
#include "engine/base/Ref.h"

#include <algorithm>

#include "engine/base/Log.h"

namespace engine {

Ref::~Ref() = default;

void Ref::retain() { ++refs_; }

void Ref::release() {
    if (refs_ == 0) {
        // A release with no reference left is a double release; deleting again would corrupt
        // the heap, so the fault is reported and the call ignored.
        log("Ref: release of an object that has no reference left");
        return;
    }
    if (--refs_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::current().addObject(this);
    return this;
}

AutoreleasePool& AutoreleasePool::current() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::addObject(Ref* object) {
    if (object) objects_.push_back(object);
}

void AutoreleasePool::clear() {
    // Releasing may run destructors that autorelease again; those wait for the next clear.
    std::vector<Ref*> pending;
    pending.swap(objects_);
    for (Ref* object : pending) object->release();
    // The list grows back to the same size every frame: it keeps its room unless new ones came.
    pending.clear();
    if (objects_.empty()) objects_.swap(pending);
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace engine
