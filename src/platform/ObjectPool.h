#pragma once

#include <functional>
#include <vector>

#include "platform/Engine.h"

namespace platform {

// A pool of game objects made from one template. Take activates an object (making one when
// none is free), Release deactivates it; a second Release of the same object is ignored.
class ObjectPool {
public:
    ObjectPool() = default;
    // `parent` receives the made objects; `prewarm` objects are made at once.
    ObjectPool(GameObject& original, Transform* parent, int prewarm = 0);

    GameObject& Take();
    void Release(GameObject& object);
    // Every object taken and not yet released goes back.
    void ReleaseAll();
    int CountActive() const;
    int CountAll() const { return static_cast<int>(all_.size()); }

private:
    Ref<GameObject> original_;
    Transform* parent_ = nullptr;
    std::vector<Ref<GameObject>> all_;
    std::vector<Ref<GameObject>> free_;
};

}  // namespace platform
