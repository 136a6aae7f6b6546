#pragma once
// Base of everything that lives in a scene (objects, components, state behaviours), and Ref<T>,
// the reference that knows whether its target was destroyed.
//
// Memory model: the runtime owns every object. Destroying one marks it dead and moves it to
// its scene's graveyard; its memory is kept while any Ref points at it (so a stack of picked-up
// pieces still reads their type after the pieces were destroyed) and released at the latest
// when its scene unloads. Refs do not own memory, so reference cycles between components
// cannot keep a scene alive (a shared_ptr-per-object design was rejected for that reason).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>

namespace engine {

class Object;

// Shared between an object and every Ref to it; outlives the object.
struct LifeBlock {
    Object* object = nullptr;  // null once the memory was released
    bool destroyed = false;    // true from the moment the object was destroyed
};

class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    // Read from the object itself: the per-frame loops ask it of every component they pass,
    // and the life block is an allocation of its own elsewhere in memory.
    bool IsDestroyed() const { return destroyed_; }

    // Objects and components come from the runtime's own blocks rather than one heap
    // allocation each (see Object.cpp): those made together (a template's objects and
    // components) lie side by side, in memory the system can map with large pages, so the
    // per-frame passes over hundreds of masks or thousands of pieces touch fewer pages.
    static void* operator new(std::size_t size);
    static void operator delete(void* p, std::size_t size) noexcept;
    const std::shared_ptr<LifeBlock>& Life() const { return life_; }
    // Number of Refs pointing here (the runtime frees graveyard objects that have none).
    long RefCount() const { return life_.use_count() - 1; }

protected:
    Object();

private:
    friend class Runtime;
    friend class SceneObject;
    void MarkDestroyed() {
        destroyed_ = true;
        life_->destroyed = true;
    }
    std::shared_ptr<LifeBlock> life_;
    bool destroyed_ = false;  // the same as life_->destroyed while the object exists
};

// Thrown when code reads through a Ref whose target's memory was released with its scene.
class ReleasedObjectError : public std::logic_error {
public:
    ReleasedObjectError() : std::logic_error("object was released with its scene") {}
};

// A reference to an object or component. Tests false once the target is destroyed, while
// Get() and -> still reach the target's plain data until the runtime releases its memory.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : ptr_(target) {
        if (target) life_ = target->Life();
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : life_(other.LifeBlockPtr()), ptr_(other.Get()) {}

    // Alive: set, not destroyed.
    explicit operator bool() const { return life_ && life_->object && !life_->destroyed; }
    bool IsAlive() const { return static_cast<bool>(*this); }
    // Set at some point, whether or not the target still lives.
    bool IsSet() const { return life_ != nullptr; }

    // The target while its memory exists (alive or destroyed), else null.
    T* Get() const { return life_ && life_->object ? ptr_ : nullptr; }
    // The target only while alive.
    T* Alive() const { return IsAlive() ? ptr_ : nullptr; }
    T* operator->() const {
        if (!life_ || !life_->object) throw ReleasedObjectError();
        return ptr_;
    }
    T& operator*() const { return *operator->(); }

    template <class U>
    Ref<U> As() const {
        T* p = Get();
        return Ref<U>(p ? dynamic_cast<U*>(p) : nullptr);
    }

    void Reset() {
        life_.reset();
        ptr_ = nullptr;
    }
    const std::shared_ptr<LifeBlock>& LifeBlockPtr() const { return life_; }

    template <class U>
    bool operator==(const Ref<U>& other) const {
        return life_ == other.LifeBlockPtr();
    }
    bool operator==(const T* other) const { return life_ && ptr_ == other && life_->object; }

private:
    std::shared_ptr<LifeBlock> life_;
    T* ptr_ = nullptr;
};

}  // namespace engine
