#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Object.h"

namespace platform {

class GameObject;
class Transform;
class Routine;
using RoutineId = std::uint64_t;

// A piece of behaviour on a game object. The engine calls the hooks below; each hook's comment
// says where in the frame it runs (the frame phases are documented on Engine::RunFrame).
// An exception thrown out of a hook is logged with the component's type and object name and
// ends only that call.
class Component : public Object {
public:
    Component() = default;
    // A copy (made when a template is cloned) is a new, unattached component with the same
    // settings; engine state is not copied.
    Component(const Component& other) : Object(other), enabled_(other.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return *gameObject_; }
    Transform& transform() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    // Enabled and on an object that is active with all its parents.
    bool IsActiveAndEnabled() const;
    bool IsDestroyRequested() const { return destroyRequested_; }
    bool PausedInHierarchy() const override;

    // Type name for logs, e.g. "gameplay::Song".
    std::string_view TypeName() const { return typeName_; }

    // Routines owned by this component; they stop when it is destroyed. The routine runs at
    // once up to its first wait; later steps run in the routines phase of each frame.
    RoutineId StartRoutine(Routine routine, std::string_view debugName = "routine");
    // Kills the routine where it stands: none of its code runs any more.
    void StopRoutine(RoutineId id);
    void StopAllRoutines();
    // A polite stop (a skip): the routine's wait in progress ends at the next routines phase
    // (an awaited operation is asked to stop instead and still awaited), and from then on
    // `co_await StopRequested()` inside it reads true. The routine decides how to finish.
    void RequestRoutineStop(RoutineId id);

protected:
    // Once, when the component is added to an object that is active in the hierarchy, or
    // later when its object first becomes active. Other components of a cloned tree exist by
    // then, so this is the place to find them.
    virtual void OnCreate() {}
    // Once, in the first-activations phase of the first frame in which the component is active
    // and enabled, before its first OnFrame.
    virtual void OnFirstActive() {}
    // Every frame, in the per-frame phase, in creation order, while active and enabled.
    // (These two defaults tell the engine that the hook is not overridden: the component then
    // leaves that phase's walk, so idle components cost a frame nothing.)
    virtual void OnFrame() { noHook_[0] = true; }
    // Every frame, after every OnFrame, routine step and tween of the frame.
    virtual void OnLateFrame() { noHook_[1] = true; }
    // When the component becomes active and enabled (right after OnCreate the first time),
    // and when it stops being so.
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    // In the destroy phase at the end of the frame in which Destroy was asked (or when its
    // scene is unloaded), if OnCreate ran.
    virtual void OnDestroy() {}
    // At once, when the object starts standing still in a pause (the engine's, or a paused
    // ancestor's) and when it runs again. Frame hooks, routines and targeted tweens stop by
    // themselves; this is for what runs on its own clock (sound, stopwatches). Only after
    // OnCreate has run.
    virtual void OnPause() {}
    virtual void OnResume() {}

private:
    friend class Engine;
    friend class GameObject;

    GameObject* gameObject_ = nullptr;
    std::string_view typeName_;
    bool enabled_ = true;
    bool created_ = false;
    bool started_ = false;
    bool enableNotified_ = false;  // OnEnable has run without a matching OnDisable
    bool queuedForStart_ = false;
    bool destroyRequested_ = false;
    // The engine's walks of the per-frame and the after-update phase: whether the component
    // is in each, and whether its hook turned out to be the empty default.
    std::uint64_t order_ = 0;  // creation order
    bool inWalk_[2] = {false, false};
    bool noHook_[2] = {false, false};
};

}  // namespace platform
