/*
 * Forwards a component's requests to its game object and engine, and turns changes of the enabled
 * flag into OnEnable and OnDisable calls. The routine methods and transform() need the component
 * to be attached to an object first.
 */
#include "platform/Component.h"

#include "platform/Engine.h"
#include "platform/GameObject.h"
#include "platform/Routine.h"

namespace platform {

Transform& Component::transform() const { return gameObject_->transform; }

bool Component::PausedInHierarchy() const { return gameObject_ && gameObject_->PausedInHierarchy(); }

bool Component::IsActiveAndEnabled() const {
    return enabled_ && gameObject_ && gameObject_->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Before attachment or creation just the flag changes, and no hook runs.
    if (!gameObject_ || !created_) return;
    Engine& engine = gameObject_->engine();
    if (enabled && gameObject_->ActiveInHierarchy()) {
        // Set ahead of the hook, so a SetEnabled(false) made inside OnEnable still finds it and
        // runs OnDisable.
        enableNotified_ = true;
        engine.Guard(this, "OnEnable", [this] { OnEnable(); });
        engine.ComponentEnabled(*this);
    } else if (!enabled && enableNotified_) {
        enableNotified_ = false;
        engine.Guard(this, "OnDisable", [this] { OnDisable(); });
    }
}

RoutineId Component::StartRoutine(Routine routine, std::string_view debugName) {
    return gameObject_->engine().Routines().Start(*this, std::move(routine), debugName);
}

void Component::StopRoutine(RoutineId id) { gameObject_->engine().Routines().Stop(id); }

void Component::StopAllRoutines() { gameObject_->engine().Routines().StopAllOf(*this); }

void Component::RequestRoutineStop(RoutineId id) { gameObject_->engine().Routines().RequestStop(id); }

}  // namespace platform
