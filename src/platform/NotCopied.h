#pragma once

#include <utility>

namespace platform {

// A member that a copy of its owner starts without: listeners and callbacks, whose closures may
// point into the original. A cloned component keeps its settings, never the original's wiring;
// it wires itself the way the original was wired.
template <class T>
class NotCopied {
public:
    NotCopied() = default;
    NotCopied(const NotCopied&) {}
    NotCopied& operator=(const NotCopied& other) {
        if (this != &other) value_ = T{};
        return *this;
    }

    T& operator*() { return value_; }
    const T& operator*() const { return value_; }
    T* operator->() { return &value_; }
    const T* operator->() const { return &value_; }

private:
    T value_{};
};

}  // namespace platform
