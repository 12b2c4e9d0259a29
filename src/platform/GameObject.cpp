/*
 * Keeps an object's active and paused states in step with its own settings, its parent and the
 * engine's pause, and calls the components' hooks when either state changes. SetActive and
 * SetProcessMode store the object's own setting; the refresh methods work out the resulting state
 * and pass changes down the tree. The component flags created_ and enableNotified_ keep OnCreate
 * to one call and OnEnable and OnDisable in pairs. While attaching_ is set no hooks run, so a
 * copied tree can be put together first.
 */
#include "platform/GameObject.h"

#include "platform/Engine.h"

namespace platform {

GameObject::GameObject(Engine& engine, std::string objectName) : engine_(&engine) {
    name = std::move(objectName);
    pausedInHierarchy_ = engine.IsPaused();
}

GameObject::~GameObject() = default;

void GameObject::Attach(std::unique_ptr<Component> component, std::string_view typeName,
                        detail::ComponentCloner cloner) {
    Component& ref = *component;
    ref.gameObject_ = this;
    ref.typeName_ = typeName;
    components_.push_back(Entry{std::move(component), cloner});
    engine_->RegisterComponent(ref);
    if (attaching_ || !activeInHierarchy_) return;  // OnCreate waits for activation
    ref.created_ = true;
    engine_->Guard(&ref, "OnCreate", [&ref] { ref.OnCreate(); });
    // OnCreate may have disabled the component, switched the object off or asked for destruction,
    // so these are tested only after it returns.
    if (ref.enabled_ && activeInHierarchy_ && !ref.destroyRequested_) {
        ref.enableNotified_ = true;
        engine_->Guard(&ref, "OnEnable", [&ref] { ref.OnEnable(); });
        engine_->ComponentEnabled(ref);
    }
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void GameObject::RefreshActiveInHierarchy() {
    const Transform* parent = transform.Parent();
    const bool now = activeSelf_ && (!parent || parent->gameObject().activeInHierarchy_);
    // An unchanged result ends the descent, because children depend on this value alone. Switching
    // on an object under an inactive parent therefore calls no hooks.
    if (now == activeInHierarchy_) return;
    activeInHierarchy_ = now;
    ApplyActiveChange(now);
    for (Transform* child : transform.Children()) child->gameObject().RefreshActiveInHierarchy();
}

void GameObject::ApplyActiveChange(bool nowActive) {
    if (attaching_) return;
    // Index loop: a hook may add components to this object.
    for (std::size_t i = 0; i < components_.size(); ++i) {
        Component* c = components_[i].component.get();
        if (c->destroyRequested_) continue;
        if (nowActive) {
            // A component attached while its object was inactive gets its OnCreate here, at the
            // first activation.
            if (!c->created_) {
                c->created_ = true;
                engine_->Guard(c, "OnCreate", [c] { c->OnCreate(); });
            }
            if (c->enabled_ && !c->enableNotified_ && activeInHierarchy_) {
                c->enableNotified_ = true;
                engine_->Guard(c, "OnEnable", [c] { c->OnEnable(); });
                engine_->ComponentEnabled(*c);
            }
        } else if (c->enableNotified_) {
            c->enableNotified_ = false;
            engine_->Guard(c, "OnDisable", [c] { c->OnDisable(); });
        }
    }
}

void GameObject::SetProcessMode(ProcessMode mode) {
    if (processMode_ == mode) return;
    processMode_ = mode;
    RefreshPausedInHierarchy(false);
}

// SetPaused passes walkAll as true to reach below objects whose own state doesn't change. With a
// root set to Always and a child set to Pausable, the root runs on, yet the child must still
// pause. A change of mode passes false and goes down only as far as the state changes.
void GameObject::RefreshPausedInHierarchy(bool walkAll) {
    bool now = false;
    switch (processMode_) {
        case ProcessMode::Inherit: {
            const Transform* parent = transform.Parent();
            now = parent ? parent->gameObject().pausedInHierarchy_ : engine_->IsPaused();
            break;
        }
        case ProcessMode::Pausable: now = engine_->IsPaused(); break;
        case ProcessMode::Paused: now = true; break;
        case ProcessMode::Always: now = false; break;
    }
    const bool changed = now != pausedInHierarchy_;
    if (changed) {
        pausedInHierarchy_ = now;
        if (!attaching_) {
            // Index loop: a hook may add components to this object.
            for (std::size_t i = 0; i < components_.size(); ++i) {
                Component* c = components_[i].component.get();
                if (!c->created_ || c->destroyRequested_) continue;
                if (now) engine_->Guard(c, "OnPause", [c] { c->OnPause(); });
                else engine_->Guard(c, "OnResume", [c] { c->OnResume(); });
            }
        }
    }
    // Children that inherit follow a change; only a change of the engine's pause can reach
    // below an unchanged object.
    if (!changed && !walkAll) return;
    for (Transform* child : transform.Children()) child->gameObject().RefreshPausedInHierarchy(walkAll);
}

GameObject* GameObject::FindChild(std::string_view path) const {
    Transform* found = transform.Find(path);
    return found ? &found->gameObject() : nullptr;
}

}  // namespace platform
