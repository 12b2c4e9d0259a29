/*
 * Turns the names a scope is configured with into controls, searching below its own object at each
 * call, so renamed or replaced objects are picked up.
 */
#include "platform/ui/FocusScope.h"

#include "platform/GameObject.h"
#include "platform/ui/Selectable.h"

namespace platform {

namespace {

// Searches depth first: a match deep under an earlier child wins over a later direct child.
GameObject* FindNamed(const GameObject& object, std::string_view name) {
    for (Transform* child : object.transform.Children()) {
        GameObject& candidate = child->gameObject();
        if (candidate.name == name) return &candidate;
        if (GameObject* found = FindNamed(candidate, name)) return found;
    }
    return nullptr;
}

}  // namespace

PointerTarget* FocusScope::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    GameObject* object = gameObject().FindChild(path);
    if (!object && path.find('/') == std::string_view::npos) object = FindNamed(gameObject(), path);
    return object ? object->GetComponent<PointerTarget>() : nullptr;
}

PointerTarget* FocusScope::Linked(const PointerTarget& from, NavAction action) const {
    for (const Link& link : links) {
        // The first link that matches decides, even when its target is not found and the result is
        // null.
        if (link.action == action && Find(link.from) == &from) return Find(link.to);
    }
    return nullptr;
}

}  // namespace platform
