#pragma once

#include <functional>
#include <vector>

namespace platform {

// A list of listeners called in the order they were added (what a button's click or a
// slider's change calls). Listeners added while it fires are called from the next time on.
template <class... Args>
class UiEvent {
public:
    void AddListener(std::function<void(Args...)> listener) { listeners_.push_back(std::move(listener)); }
    void RemoveAllListeners() { listeners_.clear(); }
    std::size_t ListenerCount() const { return listeners_.size(); }
    void Invoke(Args... args) const {
        const auto snapshot = listeners_;  // a listener may change the list
        for (const auto& listener : snapshot) {
            if (listener) listener(args...);
        }
    }

private:
    std::vector<std::function<void(Args...)>> listeners_;
};

}  // namespace platform
