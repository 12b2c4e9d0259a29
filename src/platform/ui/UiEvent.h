#pragma once

#include <cstddef>
#include <functional>
#include <vector>

namespace platform {

// A list of listeners called in the order they were added (what a button's click or a
// slider's change calls). Changes made while it fires take effect from the next time on:
// listeners added then are not called this time, and a RemoveAllListeners then still lets this
// time's listeners run. Firing allocates nothing, so lane buttons can fire on every tap.
template <class... Args>
class UiEvent {
public:
    UiEvent() = default;
    // A copy (a cloned template's control) starts with no listeners. A listener is a closure
    // that may hold pointers into the original's tree (a panel's own Cancel handler), and a
    // copy cannot tell those from the rest, so whoever owns the copy wires it again, the way
    // the original was wired (its OnCreate, or the code that made the copy).
    UiEvent(const UiEvent&) {}
    UiEvent& operator=(const UiEvent& other) {
        if (this != &other) RemoveAllListeners();
        return *this;
    }

    void AddListener(std::function<void(Args...)> listener) {
        // Growing the list while it fires would move the listener that is running.
        (firing_ > 0 ? added_ : listeners_).push_back(std::move(listener));
    }
    void RemoveAllListeners() {
        if (firing_ > 0) {
            clearAfterFiring_ = true;
            added_.clear();
        } else {
            listeners_.clear();
        }
    }
    std::size_t ListenerCount() const { return clearAfterFiring_ ? added_.size() : listeners_.size() + added_.size(); }

    void Invoke(Args... args) const {
        ++firing_;
        struct Done {
            const UiEvent& event;
            ~Done() { event.FinishFiring(); }
        } done{*this};
        const std::size_t count = listeners_.size();
        for (std::size_t i = 0; i < count; ++i) {
            if (listeners_[i]) listeners_[i](args...);
        }
    }

private:
    void FinishFiring() const {
        if (--firing_ > 0) return;
        if (clearAfterFiring_) {
            listeners_.clear();
            clearAfterFiring_ = false;
        }
        if (!added_.empty()) {
            for (auto& listener : added_) listeners_.push_back(std::move(listener));
            added_.clear();
        }
    }

    // Firing is a const operation for the caller; the lists only change once it is over.
    mutable std::vector<std::function<void(Args...)>> listeners_;
    mutable std::vector<std::function<void(Args...)>> added_;
    mutable int firing_ = 0;
    mutable bool clearAfterFiring_ = false;
};

}  // namespace platform
