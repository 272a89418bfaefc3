// Reference counting with a per-frame release pool.
//
// Objects start with a count of one, owned by whoever created them. create()
// helpers call autorelease(), which hands that first reference to the pool:
// the pool releases it at the end of the frame, so an object that nobody
// retained by then is deleted. Parents retain their children, actions retain
// their targets while running, RefPtr retains what it holds.
#pragma once

#include "engine/base/service_slot.h"

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace eng {

class Ref {
public:
    Ref() = default;
    Ref(const Ref&) = delete;
    Ref& operator=(const Ref&) = delete;
    virtual ~Ref() = default;

    void retain() { ++count_; }
    void release();
    Ref* autorelease();
    uint32_t referenceCount() const { return count_; }

private:
    uint32_t count_ = 1;
};

// Releases every object handed to it when cleared; the director clears it once a frame.
class AutoreleasePool {
public:
    static AutoreleasePool& instance();
    ~AutoreleasePool();
    void add(Ref* object) { objects_.push_back(object); }
    void clear();
    bool contains(const Ref* object) const;
    size_t size() const { return objects_.size(); }

private:
    friend class ServiceSlot<AutoreleasePool>;
    std::vector<Ref*> objects_;
};

// Makes an object with T(args...), runs init() when T has one and autoreleases it.
// Gives null (and deletes the object) when init() returns false.
template <typename T, typename... Args>
T* makeAutoreleased(Args&&... args) {
    T* object = new T(std::forward<Args>(args)...);
    if constexpr (requires(T & t) {
                      { t.init() } -> std::same_as<bool>;
                  }) {
        if (!object->init()) {
            delete object;
            return nullptr;
        }
    }
    object->autorelease();
    return object;
}

// Hands a freshly made object to the release pool and gives it back typed;
// for create() helpers of classes whose constructors are not public.
template <typename T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

// An owning pointer that retains what it holds.
template <typename T>
class RefPtr {
public:
    RefPtr() = default;
    RefPtr(T* p) : p_(p) {
        if (p_) p_->retain();
    }
    RefPtr(const RefPtr& o) : RefPtr(o.p_) {}
    RefPtr(RefPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ~RefPtr() {
        if (p_) p_->release();
    }
    RefPtr& operator=(RefPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    T* get() const { return p_; }
    T* operator->() const { return p_; }
    T& operator*() const { return *p_; }
    explicit operator bool() const { return p_ != nullptr; }
    bool operator==(const RefPtr& o) const { return p_ == o.p_; }

private:
    T* p_ = nullptr;
};

}  // namespace eng
