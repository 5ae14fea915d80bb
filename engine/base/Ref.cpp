#include "engine/base/Ref.h"

#include <cassert>

namespace engine {
namespace {

std::vector<Ref*>& pool() {
    static std::vector<Ref*> objects;
    return objects;
}

}  // namespace

Ref::~Ref() = default;

void Ref::retain() {
    assert(referenceCount_ > 0 && "retain of a destroyed object");
    ++referenceCount_;
}

void Ref::release() {
    assert(referenceCount_ > 0 && "release of a destroyed object");
    if (--referenceCount_ == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::add(this);
    return this;
}

void AutoreleasePool::add(Ref* object) {
    pool().push_back(object);
}

void AutoreleasePool::drain() {
    // Releases may destroy objects whose destructors autorelease others; those
    // land in the fresh pool and wait for the next drain.
    std::vector<Ref*> batch;
    batch.swap(pool());
    for (Ref* object : batch) object->release();
}

std::size_t AutoreleasePool::pendingCount() {
    return pool().size();
}

}  // namespace engine
