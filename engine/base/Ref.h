#pragma once
// Reference counting for everything in the scene graph. An object starts with
// one reference owned by its creator; create() factories hand it to the
// autorelease pool, which drops that reference at the end of the frame unless
// someone (a parent, a RefPtr) retained it.
#include <cstddef>
#include <utility>
#include <vector>

namespace engine {

class Ref {
public:
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;

    void retain();
    // Deletes the object when the last reference goes.
    void release();
    // Queues one release for the next pool drain; returns this.
    Ref* autorelease();
    unsigned getReferenceCount() const { return referenceCount_; }

protected:
    Ref() = default;
    virtual ~Ref();

private:
    unsigned referenceCount_ = 1;
};

// The pending releases of autorelease(); the director drains it once per frame.
class AutoreleasePool {
public:
    static void add(Ref* object);
    // Releases every queued object (objects queued during the drain wait for the next one).
    static void drain();
    static std::size_t pendingCount();
};

// The end of a create() factory: `object` autoreleased when its build
// succeeded; otherwise released, so nothing leaks, and nullptr.
template <class T>
T* autoreleaseIfBuilt(T* object, bool built) {
    if (!built) {
        object->release();
        return nullptr;
    }
    object->autorelease();
    return object;
}

// Owning pointer: retains on copy/assign, releases on reset/destruction.
template <class T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) { if (p_) p_->retain(); }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() { reset(); }
    RefPtr& operator=(RefPtr o) noexcept { std::swap(p_, o.p_); return *this; }
    void reset() { if (p_) std::exchange(p_, nullptr)->release(); }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }

private:
    T* p_ = nullptr;
};

}  // namespace engine
