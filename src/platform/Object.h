#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>

#include "platform/TypeName.h"

namespace platform {

// Base of everything the engine can destroy: game objects and components. Its life token lets
// weak references (Ref<T>) tell that it is gone.
class Object {
public:
    Object() : life_(std::make_shared<char>(0)) {}
    // A copy is a new object with a life of its own.
    Object(const Object& other) : name(other.name), life_(std::make_shared<char>(0)) {}
    Object& operator=(const Object& other) {
        name = other.name;
        return *this;
    }
    virtual ~Object() = default;

    std::string name;

    std::weak_ptr<const char> LifeToken() const { return life_; }
    // Whether the object stands still in a pause (see ProcessMode in GameObject.h): its frame
    // hooks, routines and the tweens aimed at it wait.
    virtual bool PausedInHierarchy() const { return false; }

private:
    std::shared_ptr<const char> life_;
};

// Thrown by `->` and `*` of a Ref whose target is gone (or that never had one). The frame loop
// contains it like any error of a hook: logged with the component, that work ends.
class DeadReferenceError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

namespace detail {
[[noreturn]] void ThrowDeadReference(std::string_view typeName, bool hadTarget);

// An engine object's life, or, for a part that lives inside one (a game object's transform),
// the life of the object that holds it.
template <class T>
std::weak_ptr<const char> LifeTokenOf(const T& object) {
    if constexpr (std::is_convertible_v<const T*, const Object*>) {
        return static_cast<const Object&>(object).LifeToken();
    } else {
        return object.gameObject().LifeToken();
    }
}
}  // namespace detail

// A weak reference to an engine object. Reads as empty once the object is destroyed (at the
// end of the frame in which Destroy was asked). Cheap to copy and to test. Get() and the bool
// test are the way to ask; `->` and `*` are for code that knows the target lives, and throw
// DeadReferenceError naming the type when it does not.
template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* object) : object_(object) {
        if (object_) life_ = detail::LifeTokenOf(*object_);
    }
    Ref(T& object) : Ref(&object) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : Ref(other.Get()) {}

    T* Get() const { return (object_ && !life_.expired()) ? object_ : nullptr; }
    T* operator->() const { return &Checked(); }
    T& operator*() const { return Checked(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool IsEmpty() const { return Get() == nullptr; }
    void Reset() {
        object_ = nullptr;
        life_.reset();
    }
    friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
    friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

private:
    T& Checked() const {
        T* live = Get();
        if (!live) detail::ThrowDeadReference(detail::TypeNameOf<std::remove_cv_t<T>>(), object_ != nullptr);
        return *live;
    }

    T* object_ = nullptr;
    std::weak_ptr<const char> life_;
};

}  // namespace platform
