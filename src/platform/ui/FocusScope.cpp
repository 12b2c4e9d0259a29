#include "platform/ui/FocusScope.h"

#include "platform/GameObject.h"
#include "platform/ui/Selectable.h"

namespace platform {

PointerTarget* FocusScope::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    GameObject* object = gameObject().FindChild(path);
    return object ? object->GetComponent<PointerTarget>() : nullptr;
}

}  // namespace platform
