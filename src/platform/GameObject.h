#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Object.h"
#include "platform/Transform.h"
#include "platform/TypeName.h"

namespace platform {

class Engine;

// How an object takes part in a pause, like the process mode of a scene-tree engine. Children
// inherit their parent's state unless their own mode says otherwise.
enum class ProcessMode {
    Inherit,   // as the parent; a root object is Pausable
    Pausable,  // stands while the engine is paused (Engine::SetPaused)
    Paused,    // stands, with its subtree, whatever the engine says: a subtree pause
    Always,    // runs even while the engine or an ancestor is paused (a pause screen, an ad)
};

namespace detail {

using ComponentCloner = std::unique_ptr<Component> (*)(const Component&);

template <class T>
std::unique_ptr<Component> CloneComponent(const Component& source) {
    if constexpr (std::is_copy_constructible_v<T>) {
        return std::make_unique<T>(static_cast<const T&>(source));
    } else {
        return nullptr;
    }
}

}  // namespace detail

// A named node of the scene: active flag, layer for camera culling, a transform and its
// components. Made and destroyed through the Engine; owned by it.
class GameObject final : public Object {
public:
    GameObject(Engine& engine, std::string objectName);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;
    ~GameObject() override;

    Transform transform{*this};
    int layer = 0;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    // Shows or hides the object and its children. Components get OnEnable/OnDisable at once.
    void SetActive(bool active);
    bool IsDestroyRequested() const { return destroyRequested_; }

    ProcessMode GetProcessMode() const { return processMode_; }
    // Takes effect at once: components whose state changes get OnPause or OnResume.
    void SetProcessMode(ProcessMode mode);
    // Standing still in a pause: no frame hooks, routines or targeted tweens run.
    bool PausedInHierarchy() const override { return pausedInHierarchy_; }

    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component), detail::TypeNameOf<T>(), &detail::CloneComponent<T>);
        return ref;
    }

    template <class T>
    T* GetComponent() const {
        for (const auto& entry : components_) {
            if (auto* found = dynamic_cast<T*>(entry.component.get())) return found;
        }
        return nullptr;
    }

    // This object first, then its children depth first.
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (auto* found = GetComponent<T>()) return found;
        for (Transform* child : transform.Children()) {
            if (auto* found = child->gameObject().GetComponentInChildren<T>(includeInactive)) return found;
        }
        return nullptr;
    }

    template <class T>
    void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
        if (!includeInactive && !activeInHierarchy_) return;
        for (const auto& entry : components_) {
            if (auto* found = dynamic_cast<T*>(entry.component.get())) out.push_back(found);
        }
        for (Transform* child : transform.Children()) {
            child->gameObject().GetComponentsInChildren(out, includeInactive);
        }
    }

    template <class T>
    T* GetComponentInParent() const {
        for (const Transform* t = &transform; t; t = t->Parent()) {
            if (auto* found = t->gameObject().GetComponent<T>()) return found;
        }
        return nullptr;
    }

    // A descendant by a '/'-separated path of names.
    GameObject* FindChild(std::string_view path) const;

    Engine& engine() const { return *engine_; }

private:
    friend class Engine;
    friend class Transform;
    friend class Component;

    struct Entry {
        std::unique_ptr<Component> component;
        detail::ComponentCloner cloner;
    };

    void Attach(std::unique_ptr<Component> component, std::string_view typeName,
                detail::ComponentCloner cloner);
    void RefreshActiveInHierarchy();
    // Recomputes the pause state from the parent and the engine; `walkAll` goes through the
    // whole subtree even where this object's state is unchanged (the engine's pause changed).
    void RefreshPausedInHierarchy(bool walkAll);
    void ApplyActiveChange(bool nowActive);

    Engine* engine_;
    std::vector<Entry> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyRequested_ = false;
    bool keptAcrossLoads_ = false;
    bool attaching_ = false;  // true while a clone is being assembled: hooks wait
    ProcessMode processMode_ = ProcessMode::Inherit;
    bool pausedInHierarchy_ = false;
};

// Keeps the first live instance of a persistent component and destroys later copies.
// Call from OnCreate; returns false when this copy lost and is being destroyed.
template <class T>
bool ClaimFirstInstance(T& self, Ref<T>& slot);

}  // namespace platform
