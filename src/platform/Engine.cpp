/*
 * Owns the game objects and drives them through frames, fitting creation, destruction and scene
 * changes around the running hooks. Destruction is first only marked and queued, so pointers held
 * by a phase stay valid until RunDestroys calls the last hooks and deletes. Two walks sorted by
 * creation order hold the candidates for frame hooks: RegisterComponent and ComponentEnabled put
 * components in, and RunWalk drops those it finds idle. A component must also pass through the
 * start queue before either walk calls it. A scene load is likewise a stored request, carried out
 * after the destroy phase.
 */
#include "platform/Engine.h"

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "platform/Log.h"
#include "platform/Routine.h"
#include "platform/Tween.h"

namespace platform {
namespace {

// Engines nest: each keeps the one it replaced in previous_ and puts it back on destruction, so
// they have to be destroyed in reverse order of creation.
Engine* g_current = nullptr;
// A stall on the real clock (a debugger, a slow disk) must not make everything jump.
constexpr float kMaxRealDeltaSeconds = 1.0f / 3.0f;

}  // namespace

Engine::Engine(Options options) : options_(options) {
    if (options_.clock == ClockMode::Manual) {
        clock_ = std::make_unique<ManualClock>(options_.manualStepSeconds);
    } else {
        clock_ = std::make_unique<RealClock>();
    }
    previous_ = g_current;
    g_current = this;
    // The engine and its clock are made current before the scheduler and the tween manager are
    // constructed.
    SetCurrentClock(clock_.get());
    routines_ = std::make_unique<RoutineScheduler>();
    tweens_ = std::make_unique<TweenManager>();
    frameWalk_.members.reserve(1024);
    lateFrameWalk_.members.reserve(1024);
    startQueue_.reserve(256);
    startWalk_.reserve(256);
}

// Teardown uses the normal destroy path, so OnDisable and OnDestroy run while Current(), the
// routines and the tweens still exist. Destroy() only marks and queues, which is why it can be
// called while looping over objects_. The current clock is switched back before clock_ itself is
// released.
Engine::~Engine() {
    for (auto& object : objects_) {
        if (!object->transform.Parent()) Destroy(*object);
    }
    RunDestroys();
    tweens_.reset();
    routines_.reset();
    objects_.clear();
    g_current = previous_;
    SetCurrentClock(previous_ ? &previous_->GetClock() : nullptr);
}

Engine& Engine::Current() {
    if (!g_current) throw std::logic_error("No engine is running");
    return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

// A null component is logged as ended, and one without an object leaves the name out. For a
// gameplay::Song on object Stage the line reads: Error in gameplay::Song on 'Stage' during
// OnFrame: message.
void Engine::ReportError(const Component* component, std::string_view what, std::string_view message) {
    std::string line = "Error in ";
    if (component) {
        line.append(component->TypeName());
        if (component->gameObject_) line.append(" on '").append(component->gameObject_->name).append("'");
    } else {
        line.append("an ended component");
    }
    line.append(" during ").append(what).append(": ").append(message);
    Log::Warning(line);
}

// --- objects ---------------------------------------------------------------------------------

GameObject& Engine::CreateObject(std::string name, Transform* parent) {
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    if (parent) object.transform.SetParent(parent, Transform::Keep::Local);
    return object;
}

// Copies one object, then recurses into its children with the copy as their parent. attaching_ is
// set on each copy here and cleared by Instantiate once the tree is complete. Parts already marked
// for destruction are left out, and keptAcrossLoads_ is not carried over.
GameObject& Engine::CloneTree(const GameObject& original, Transform* parent,
                              std::vector<Component*>& created) {
    objects_.push_back(std::make_unique<GameObject>(*this, original.name));
    GameObject& copy = *objects_.back();
    copy.attaching_ = true;
    copy.layer = original.layer;
    copy.processMode_ = original.processMode_;
    copy.activeSelf_ = original.activeSelf_;
    copy.activeInHierarchy_ = original.activeSelf_;
    copy.transform.localPosition = original.transform.localPosition;
    copy.transform.localScale = original.transform.localScale;
    copy.transform.localRotationDegrees = original.transform.localRotationDegrees;
    if (parent) copy.transform.SetParent(parent, Transform::Keep::Local);
    copy.RefreshPausedInHierarchy(false);
    for (const auto& entry : original.components_) {
        if (entry.component->destroyRequested_) continue;
        std::unique_ptr<Component> component = entry.cloner(*entry.component);
        if (!component) {
            Log::Warning(std::string("Cannot copy component ") + std::string(entry.component->TypeName()) +
                         " of '" + original.name + "': it has no copy constructor");
            continue;
        }
        created.push_back(component.get());
        // The type name and the cloner go along, so the copy can serve as a template in turn.
        copy.Attach(std::move(component), entry.component->typeName_, entry.cloner);
    }
    for (const Transform* child : original.transform.Children()) {
        if (!child->gameObject().destroyRequested_) CloneTree(child->gameObject(), &copy.transform, created);
    }
    return copy;
}

GameObject& Engine::Instantiate(const GameObject& original, Transform* parent) {
    std::vector<Component*> created;
    GameObject& root = CloneTree(original, parent, created);
    // The tree exists: now it wakes up, parents before children.
    std::vector<GameObject*> walk{&root};
    // The list grows while it is read, which gives breadth-first order: a root with children B and
    // C, where B has child D, yields root, B, C, D. It is complete before the activation pass
    // below, so objects that hooks add later are not in it.
    for (std::size_t i = 0; i < walk.size(); ++i) {
        GameObject* object = walk[i];
        object->attaching_ = false;
        for (Transform* child : object->transform.Children()) walk.push_back(&child->gameObject());
    }
    for (GameObject* object : walk) {
        // Read at each object's turn, because a hook run earlier in this loop may have deactivated
        // it.
        if (object->activeInHierarchy_) object->ApplyActiveChange(true);
    }
    return root;
}

// Marks the whole subtree at once, so its components get no further frame hooks, but queues only
// the top object; RunDestroys walks down from there again.
void Engine::Destroy(GameObject& object) {
    if (object.destroyRequested_) return;
    std::vector<GameObject*> walk{&object};
    for (std::size_t i = 0; i < walk.size(); ++i) {
        GameObject* current = walk[i];
        current->destroyRequested_ = true;
        for (auto& entry : current->components_) entry.component->destroyRequested_ = true;
        for (Transform* child : current->transform.Children()) walk.push_back(&child->gameObject());
    }
    destroyQueue_.push_back(&object);
}

void Engine::Destroy(Component& component) {
    // Also true when the component's object was destroyed first; the component then goes with the
    // object and needs no entry of its own.
    if (component.destroyRequested_) return;
    component.destroyRequested_ = true;
    componentDestroyQueue_.push_back(&component);
}

void Engine::KeepAcrossLoads(GameObject& object) {
    // The flag goes on the topmost ancestor because a scene load looks at roots only. Keeping a
    // child therefore keeps its entire tree.
    GameObject* root = &object;
    while (root->transform.Parent()) root = &root->transform.Parent()->gameObject();
    root->keptAcrossLoads_ = true;
}

GameObject* Engine::FindObject(std::string_view name) const {
    for (const auto& object : objects_) {
        if (!object->destroyRequested_ && object->activeInHierarchy_ && object->name == name) return object.get();
    }
    return nullptr;
}

void Engine::SetPaused(bool paused) {
    if (paused_ == paused) return;
    paused_ = paused;
    // Index loop over the roots as they are now: hooks may create objects, which read the
    // new state when they are made.
    const std::size_t count = objects_.size();
    for (std::size_t i = 0; i < count; ++i) {
        // This refers to the object, not to its slot, so it stays valid when a hook creates
        // objects and the vector reallocates.
        GameObject& object = *objects_[i];
        if (!object.transform.Parent()) object.RefreshPausedInHierarchy(true);
    }
}

// Order numbers only grow, so appending keeps both lists sorted, as the binary search in JoinWalk
// requires. A walk under way has its end fixed and does not reach the new entry.
void Engine::RegisterComponent(Component& component) {
    component.order_ = nextComponentOrder_++;
    for (PhaseWalk* walk : {&frameWalk_, &lateFrameWalk_}) {
        walk->members.push_back(&component);
        component.inWalk_[walk->phase] = true;
    }
}

// Puts a component back at its creation-order place, even in the middle of a walk. One already
// listed, known to have the default hook, or dying is left alone.
void Engine::JoinWalk(PhaseWalk& walk, Component& component) {
    const int phase = walk.phase;
    if (component.inWalk_[phase] || component.noHook_[phase] || component.destroyRequested_) return;
    const auto at = std::upper_bound(walk.members.begin(), walk.members.end(), component.order_,
                                     [](std::uint64_t order, const Component* c) { return order < c->order_; });
    const auto index = static_cast<std::size_t>(at - walk.members.begin());
    walk.members.insert(at, &component);
    component.inWalk_[phase] = true;
    if (!walk.walking) return;
    // The insertion shifted everything from index on by one. With next 3 and end 5, inserting at 1
    // gives next 4 and end 6, so no member is visited twice or missed.
    if (index < walk.next) {
        ++walk.next;
        // At or past next, only the end moves. A component made during this walk has an order at
        // or above orderLimit and stays beyond the end.
        ++walk.end;
    } else if (component.order_ < walk.orderLimit) {
        ++walk.end;  // ahead of the walk: visited in this one
    }
}

void Engine::ComponentEnabled(Component& component) {
    JoinWalk(frameWalk_, component);
    JoinWalk(lateFrameWalk_, component);
    QueueStart(component);
}

// queuedForStart_ prevents duplicates when a component is toggled several times before its first
// activation.
void Engine::QueueStart(Component& component) {
    if (component.started_ || component.queuedForStart_) return;
    component.queuedForStart_ = true;
    startQueue_.push_back(&component);
}

// --- scenes ----------------------------------------------------------------------------------

void Engine::RegisterScene(int buildIndex, std::string key, SceneBuilder builder) {
    scenes_.push_back(SceneEntry{buildIndex, std::move(key), std::move(builder)});
}

void Engine::LoadScene(int buildIndex) {
    // A later request replaces an earlier one and sets build back to true, so
    // SkipBuildOfPendingLoad() has to be called after LoadScene().
    pendingLoad_ = PendingLoad{true, buildIndex, {}};
}

void Engine::LoadScene(std::string_view key) {
    // An index of -1 selects the lookup by key.
    pendingLoad_ = PendingLoad{true, -1, std::string(key)};
}

bool Engine::HasScene(std::string_view key) const {
    return std::any_of(scenes_.begin(), scenes_.end(), [key](const SceneEntry& s) { return s.key == key; });
}

std::optional<int> Engine::PendingSceneIndex() const {
    if (!pendingLoad_.pending) return std::nullopt;
    if (pendingLoad_.buildIndex >= 0) return pendingLoad_.buildIndex;
    for (const auto& entry : scenes_) {
        if (entry.key == pendingLoad_.key) return entry.buildIndex;
    }
    return -1;
}

void Engine::RunPendingSceneLoad() {
    if (!pendingLoad_.pending) return;
    // The request is taken and cleared before any hook or builder runs, so a LoadScene() made by
    // one of them is kept for the next frame.
    const PendingLoad load = std::move(pendingLoad_);
    pendingLoad_ = {};
    const SceneEntry* scene = nullptr;
    for (const auto& entry : scenes_) {
        if ((load.buildIndex >= 0 && entry.buildIndex == load.buildIndex) ||
            (load.buildIndex < 0 && entry.key == load.key)) {
            scene = &entry;
            break;
        }
    }
    // Checked before anything is destroyed: an unknown scene leaves the current one running.
    if (!scene) {
        Log::Warning(load.buildIndex >= 0 ? "No scene with build index " + std::to_string(load.buildIndex)
                                          : "No scene named \"" + load.key + "\"");
        return;
    }
    for (auto& object : objects_) {
        if (!object->transform.Parent() && !object->keptAcrossLoads_) Destroy(*object);
    }
    // The marked objects are deleted here rather than in the next destroy phase, so they are gone
    // before the builder runs.
    RunDestroys();
    SetPaused(false);  // a pause belongs to the scene that asked for it
    // Set before the builder runs, so code in the builder already sees its own scene as the active
    // one.
    activeSceneIndex_ = scene->buildIndex;
    activeSceneKey_ = scene->key;
    ++sceneLoads_;
    if (!load.build) return;
    try {
        scene->builder(*this);
    } catch (const std::exception& error) {
        // Objects built before the exception remain, and the load still counts as completed.
        Log::Warning("Error while building scene \"" + scene->key + "\": " + error.what());
    }
}

// --- frame loop ------------------------------------------------------------------------------

void Engine::SetScreenSize(int width, int height) {
    options_.screenWidth = width;
    options_.screenHeight = height;
}

void Engine::RunFirstActivations() {
    startWalk_.clear();
    // Components queued by the hooks below land in the now empty startQueue_ and wait for the next
    // frame. Swapping also keeps both buffers' capacity.
    std::swap(startWalk_, startQueue_);
    for (Component* component : startWalk_) {
        component->queuedForStart_ = false;
        // A disabled or inactive component simply drops out; ComponentEnabled queues it again
        // later.
        if (component->started_ || component->destroyRequested_ || !component->IsActiveAndEnabled()) continue;
        if (component->gameObject_->pausedInHierarchy_) {  // starts once its object runs
            QueueStart(*component);
            continue;
        }
        // Set before the hook, so a component whose OnFirstActive throws still counts as started
        // and gets its frame hooks.
        component->started_ = true;
        Guard(component, "OnFirstActive", [component] { component->OnFirstActive(); });
    }
}

// Asked right before each visit, so when one hook disables, pauses or destroys a later component,
// that takes effect within the same walk.
bool Engine::RunsThisFrame(const Component& component) {
    const GameObject* object = component.gameObject_;
    return component.started_ && !component.destroyRequested_ && component.enabled_ && object &&
           object->activeInHierarchy_ && !object->pausedInHierarchy_;
}

// Visits members by index, not by iterator, because hooks can insert into the list through
// RegisterComponent and JoinWalk. Removal waits until the walk is over, and is skipped when no
// visit found a reason for it.
template <class Hook>
void Engine::RunWalk(PhaseWalk& walk, std::string_view what, Hook hook) {
    const int phase = walk.phase;
    walk.walking = true;
    walk.next = 0;
    walk.end = walk.members.size();
    walk.orderLimit = nextComponentOrder_;
    bool leaving = false;
    while (walk.next < walk.end) {
        // next moves on before the hook runs, so JoinWalk treats the current component as already
        // visited.
        Component* component = walk.members[walk.next++];
        if (!RunsThisFrame(*component)) {
            // Paused and not yet started components stay listed, since nothing calls JoinWalk when
            // they become ready. Only disabled or inactive ones are reasons to leave.
            leaving = leaving || !component->enabled_ || !component->gameObject_ ||
                      !component->gameObject_->activeInHierarchy_;
            continue;
        }
        Guard(component, what, [&] { hook(*component); });
        // The default hook has just set this flag if it ran, so such a component costs one call
        // and then leaves. An override must not call the base version, or it would be dropped as
        // well.
        leaving = leaving || component->noHook_[phase];
    }
    walk.walking = false;
    if (!leaving) return;
    // Clearing inWalk_ is what lets JoinWalk add the component again when it is enabled.
    std::erase_if(walk.members, [phase](Component* c) {
        const bool out = c->noHook_[phase] || !c->enabled_ || !c->gameObject_ || !c->gameObject_->activeInHierarchy_;
        if (out) c->inWalk_[phase] = false;
        return out;
    });
}

void Engine::RunUpdates() {
    RunWalk(frameWalk_, "OnFrame", [](Component& component) { component.OnFrame(); });
}

void Engine::RunLateUpdates() {
    RunWalk(lateFrameWalk_, "OnLateFrame", [](Component& component) { component.OnLateFrame(); });
}

bool Engine::HasDyingAncestor(const GameObject& object) {
    for (const Transform* t = object.transform.Parent(); t; t = t->Parent()) {
        if (t->gameObject().destroyRequested_) return true;
    }
    return false;
}

// Collects and notifies in rounds, then deletes in one step. If an OnDestroy destroys another
// object, that object lands in the emptied queue and gets a round of its own, while everything
// from earlier rounds is still in memory.
void Engine::RunDestroys() {
    // Hooks run first (they may ask for more destruction), then everything marked goes at once.
    std::vector<Component*> dying;
    std::vector<GameObject*> dyingObjects;
    while (!componentDestroyQueue_.empty() || !destroyQueue_.empty()) {
        std::vector<Component*> components;
        std::swap(components, componentDestroyQueue_);
        std::vector<GameObject*> roots;
        std::swap(roots, destroyQueue_);
        std::vector<Component*> hooks;
        for (Component* component : components) {
            if (component->gameObject_->destroyRequested_) continue;  // goes with its object
            hooks.push_back(component);
            dying.push_back(component);
        }
        for (GameObject* root : roots) {
            // A child queued before its parent goes with the parent's walk, once.
            if (HasDyingAncestor(*root)) continue;
            // Parents are listed before their children, so their hooks run in that order too.
            std::vector<GameObject*> walk{root};
            for (std::size_t i = 0; i < walk.size(); ++i) {
                dyingObjects.push_back(walk[i]);
                for (auto& entry : walk[i]->components_) hooks.push_back(entry.component.get());
                for (Transform* child : walk[i]->transform.Children()) walk.push_back(&child->gameObject());
            }
        }
        // OnDisable runs for the whole round before the first OnDestroy. The flag is cleared
        // beforehand, so the call matches one earlier OnEnable and is not repeated.
        for (Component* component : hooks) {
            if (component->enableNotified_) {
                component->enableNotified_ = false;
                Guard(component, "OnDisable", [component] { component->OnDisable(); });
            }
        }
        for (Component* component : hooks) {
            routines_->StopAllOf(*component);
            // A component whose OnCreate did not run gets no OnDestroy.
            if (component->created_) Guard(component, "OnDestroy", [component] { component->OnDestroy(); });
            routines_->StopAllOf(*component);  // OnDestroy may have started one
        }
    }
    if (dying.empty() && dyingObjects.empty()) return;

    // The walks and the start queue hold plain pointers, so dying components are taken out before
    // their owners free them.
    for (PhaseWalk* walk : {&frameWalk_, &lateFrameWalk_}) {
        std::erase_if(walk->members, [](Component* c) { return c->destroyRequested_; });
    }
    std::erase_if(startQueue_, [](Component* c) { return c->destroyRequested_; });
    // Single components are freed while every object still exists, because this step reads
    // gameObject_, and that object may be dying as well.
    for (Component* component : dying) {
        auto& list = component->gameObject_->components_;
        std::erase_if(list, [component](const GameObject::Entry& e) { return e.component.get() == component; });
    }
    for (GameObject* object : dyingObjects) {
        // Children go with their parent; only the topmost dying object leaves a living parent.
        if (Transform* parent = object->transform.Parent(); parent && !parent->gameObject().destroyRequested_) {
            object->transform.DetachFromParent();
        }
    }
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->destroyRequested_; });
}

void Engine::RunFrame() {
    // The frame, in this fixed order:
    //  1. input           - window events become key and pointer state (hook)
    //  2. first activations - OnFirstActive of components that became active and enabled
    //  3. per-frame       - OnFrame of every started, active, enabled component, creation order
    //  4. routines        - resume routines whose waits are met, in start order
    //  5. tweens          - advance every tween by the scaled frame time
    //  6. after-update    - OnLateFrame, creation order
    //  7. drawing         - (hook)
    //  8. destroys        - deferred destroys: OnDisable, OnDestroy, then deletion
    //  9. scene load      - a pending single-mode scene load (it ends the engine's pause)
    // 10. end of frame    - (hook) audio, present, screenshots
    // Components made during a phase join the walks from the next frame on. Objects standing in
    // a pause (ProcessMode) are skipped by phases 2 to 6: their first activation waits, their
    // routines' waits and their tweens lose no time. Waits and tweens both count the frame time
    // times timeScale, so they run on one time. Pause changes take effect at once, inside any
    // phase, with OnPause/OnResume.
    clock_->BeginFrame();
    const double now = clock_->NowSeconds();
    // The first frame measures from 0. On the real clock a 2 second stall counts as 0.333 s, and
    // with timeScale 0.5 deltaTime_ is about 0.167; the manual clock has no cap.
    unscaledDeltaTime_ = std::max(static_cast<float>(now - lastFrameStart_), 0.0f);
    if (options_.clock == ClockMode::Real) unscaledDeltaTime_ = std::min(unscaledDeltaTime_, kMaxRealDeltaSeconds);
    deltaTime_ = unscaledDeltaTime_ * timeScale;
    // The same calculation in double precision, kept apart so that float rounding does not add up
    // in waits and tweens.
    double unscaled = std::max(now - lastFrameStart_, 0.0);
    if (options_.clock == ClockMode::Real) unscaled = std::min(unscaled, static_cast<double>(kMaxRealDeltaSeconds));
    scaledDeltaSeconds_ = unscaled * timeScale;
    // Stores the true time, so what the cap cut off is lost rather than made up in later frames.
    // TimeSinceStart() still includes it.
    lastFrameStart_ = now;
    frameTime_ = now;
    ++frameCount_;

    if (hooks_.input) hooks_.input();
    RunFirstActivations();
    RunUpdates();
    routines_->ResumeReady();
    tweens_->Advance(scaledDeltaSeconds_, paused_);
    RunLateUpdates();
    if (hooks_.draw) hooks_.draw();
    RunDestroys();
    // Comes after drawing, so this frame still showed the old scene. Components of the new one get
    // OnFirstActive in the next frame at the earliest.
    RunPendingSceneLoad();
    if (hooks_.endOfFrame) hooks_.endOfFrame();
}

void Engine::Run() {
    using clock = std::chrono::steady_clock;
    auto next = clock::now();
    // Tested between frames, so a Quit() made inside a hook lets the current frame finish.
    while (!quitRequested_) {
        RunFrame();
        // Manual time does not depend on real time, so frames run back to back without a wait.
        if (options_.clock == ClockMode::Manual) continue;
        if (hooks_.waitForNextFrame) {
            hooks_.waitForNextFrame();
            continue;
        }
        if (options_.targetFrameRate <= 0) continue;
        // Present does not block reliably (no vsync under some drivers), so pace ourselves.
        const auto period = std::chrono::duration_cast<clock::duration>(
            std::chrono::duration<double>(1.0 / options_.targetFrameRate));
        // Deadlines advance by a fixed period instead of counting from the wake-up, so small
        // oversleeps do not accumulate.
        next += period;
        const auto now = clock::now();
        // At 60 frames per second the limit is about 50 ms. A smaller lag is caught up by shorter
        // sleeps; beyond it the schedule restarts from now and the sleep returns at once.
        if (now > next + 3 * period) next = now;  // fell far behind: do not burst to catch up
        std::this_thread::sleep_until(next);
    }
}

}  // namespace platform
