#include "engine/base/ref.h"

#include <algorithm>
#include <cassert>

namespace eng {

void Ref::release() {
    assert(count_ > 0);
    if (--count_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() { return ServiceSlot<AutoreleasePool>::get(); }

void AutoreleasePool::clear() {
    // Releasing may delete objects whose destructors autorelease others: swap first.
    std::vector<Ref*> batch;
    batch.swap(objects_);
    for (Ref* object : batch) object->release();
}

// What the objects released autorelease in their destructors goes too.
AutoreleasePool::~AutoreleasePool() {
    while (!objects_.empty()) clear();
}

bool AutoreleasePool::contains(const Ref* object) const {
    return std::find(objects_.begin(), objects_.end(), object) != objects_.end();
}

}  // namespace eng
