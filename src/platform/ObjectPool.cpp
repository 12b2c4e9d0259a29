/*
 * Hands out copies of a template object and takes them back for reuse. all_ remembers what the
 * pool made, free_ works as a stack of those ready to take, and both hold weak references, so an
 * object destroyed elsewhere reads as empty. Take drains free_ before it makes a new object.
 */
#include "platform/ObjectPool.h"

#include <algorithm>
#include <stdexcept>

namespace platform {

ObjectPool::ObjectPool(GameObject& original, Transform* parent, int prewarm)
    : original_(&original), parent_(parent) {
    // A negative count would turn into a huge size in the cast, so it is raised to 0.
    all_.reserve(static_cast<std::size_t>(std::max(prewarm, 0)));
    free_.reserve(static_cast<std::size_t>(std::max(prewarm, 0)));
    for (int i = 0; i < prewarm; ++i) {
        GameObject& object = original.engine().Instantiate(original, parent_);
        object.SetActive(false);
        all_.emplace_back(&object);
        free_.emplace_back(&object);
    }
}

GameObject& ObjectPool::Take() {
    while (!free_.empty()) {
        GameObject* object = free_.back().Get();
        free_.pop_back();
        // Skip objects destroyed behind the pool's back.
        if (object && !object->IsDestroyRequested()) {
            object->SetActive(true);
            return *object;
        }
    }
    // The template is needed only once free_ runs dry; a default-constructed pool has none and
    // throws here.
    GameObject* original = original_.Get();
    if (!original) throw std::logic_error("Object pool template is gone");
    GameObject& object = original->engine().Instantiate(*original, parent_);
    object.SetActive(true);
    all_.emplace_back(&object);
    return object;
}

void ObjectPool::Release(GameObject& object) {
    for (const auto& free : free_) {
        if (free.Get() == &object) return;  // already released
    }
    object.SetActive(false);
    free_.emplace_back(&object);
}

void ObjectPool::ReleaseAll() {
    for (auto& ref : all_) {
        if (GameObject* object = ref.Get(); object && object->ActiveSelf()) Release(*object);
    }
}

int ObjectPool::CountActive() const {
    int count = 0;
    for (const auto& ref : all_) {
        if (GameObject* object = ref.Get(); object && object->ActiveSelf()) ++count;
    }
    return count;
}

}  // namespace platform
