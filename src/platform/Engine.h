#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Clock.h"
#include "platform/GameObject.h"

namespace platform {

class RoutineScheduler;
class TweenManager;

// How the engine meets the outside world. The media layer installs the real hooks (window
// events, drawing, audio); headless runs leave them empty or install offscreen ones.
struct FrameHooks {
    std::function<void()> input;  // the input phase: pump window events, update input state
    std::function<void()> draw;   // the drawing phase
    std::function<void()> endOfFrame;  // after the pending scene load: audio, present, capture
    // The real loop's wait after each frame (Engine::Run): paces to TargetFrameRate(), reading
    // input between frames when BetweenFramesInputSeconds() asks. Without one the loop sleeps to
    // the target rate itself.
    std::function<void()> waitForNextFrame;
};

// Builds a scene's objects from code (what a scene file would hold elsewhere).
using SceneBuilder = std::function<void(Engine&)>;

// The engine: owns every game object, runs the frame loop, loads scenes, and holds the
// routines and tweens. One engine is current at a time (tests make one per test).
class Engine {
public:
    enum class ClockMode { Real, Manual };
    struct Options {
        ClockMode clock = ClockMode::Real;
        double manualStepSeconds = 1.0 / 60.0;
        int targetFrameRate = 60;
        int screenWidth = 1280;
        int screenHeight = 720;
        // On the manual clock frames cost no real time, so background work looks endlessly
        // slow. When set, a routine waiting for an operation holds its frame until the work is
        // done, so a headless run gives the same frames on every machine.
        bool waitForBackgroundWork = false;
    };

    explicit Engine(Options options);
    Engine() : Engine(Options{}) {}
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    // --- objects -------------------------------------------------------------------------
    GameObject& CreateObject(std::string name, Transform* parent = nullptr);
    // Copies a template's tree with its components (their copy constructors); the copies'
    // OnCreate runs once the whole tree exists. The copy is active if the template is.
    GameObject& Instantiate(const GameObject& original, Transform* parent = nullptr);
    // Deferred: the object (with its children) or component goes in the destroy phase.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    // A root object that survives scene loads.
    void KeepAcrossLoads(GameObject& object);
    // The first active object with this name, or nullptr.
    GameObject* FindObject(std::string_view name) const;
    std::size_t ObjectCount() const { return objects_.size(); }

    // --- scenes --------------------------------------------------------------------------
    void RegisterScene(int buildIndex, std::string key, SceneBuilder builder);
    // Single mode: at the end of the frame every object not kept across loads is destroyed
    // and the scene's builder runs. Unknown scenes are logged and ignored.
    void LoadScene(int buildIndex);
    void LoadScene(std::string_view key);
    bool HasScene(std::string_view key) const;
    int ActiveSceneIndex() const { return activeSceneIndex_; }
    const std::string& ActiveSceneKey() const { return activeSceneKey_; }
    // Scene loads completed so far (tests wait on it).
    int SceneLoadCount() const { return sceneLoads_; }
    // The build index of the scene a pending load will build (-1 for a key no scene has), or
    // std::nullopt when no load is pending.
    std::optional<int> PendingSceneIndex() const;
    // The pending load unloads the scene as usual and makes the new one the active scene, but
    // builds nothing: for a headless run that ends as soon as its scene is left.
    void SkipBuildOfPendingLoad() { pendingLoad_.build = false; }

    // --- frame loop ----------------------------------------------------------------------
    void RunFrame();
    // The real loop: frames until Quit(), paced to the target frame rate.
    void Run();
    void Quit() { quitRequested_ = true; }
    bool QuitRequested() const { return quitRequested_; }
    FrameHooks& Hooks() { return hooks_; }

    // --- time and screen -----------------------------------------------------------------
    // Seconds since the engine started, as of the start of this frame.
    double TimeSinceStart() const { return frameTime_; }
    // Seconds between the start of the last frame and this one, times the time scale. On the
    // real clock it is capped at a third of a second so a stall does not make everything jump.
    float DeltaTime() const { return deltaTime_; }
    float UnscaledDeltaTime() const { return unscaledDeltaTime_; }
    float timeScale = 1.0f;
    std::uint64_t FrameCount() const { return frameCount_; }
    Clock& GetClock() { return *clock_; }
    ClockMode GetClockMode() const { return options_.clock; }
    bool WaitsForBackgroundWork() const {
        return options_.clock == ClockMode::Manual && options_.waitForBackgroundWork;
    }

    // Frames per second the real loop is held to; 0 or less: as fast as it goes.
    int TargetFrameRate() const { return options_.targetFrameRate; }
    void SetTargetFrameRate(int fps) { options_.targetFrameRate = fps; }
    // Whether presenting a frame waits for the display's refresh (applied by the media layer).
    bool Vsync() const { return vsync_; }
    void SetVsync(bool on) { vsync_ = on; }
    // How often the real loop reads input while it waits for the next frame, in seconds; 0: it
    // reads only at the start of a frame. A song sets it so a press's time is that of its arrival.
    double BetweenFramesInputSeconds() const { return betweenFramesInputSeconds_; }
    void SetBetweenFramesInputSeconds(double seconds) { betweenFramesInputSeconds_ = seconds; }
    int ScreenWidth() const { return options_.screenWidth; }
    int ScreenHeight() const { return options_.screenHeight; }
    void SetScreenSize(int width, int height);
    // Whether the display may sleep while the game runs; the window layer applies it.
    enum class ScreenSleep { SystemSetting, NeverSleep };
    ScreenSleep screenSleep = ScreenSleep::SystemSetting;

    // --- pause -----------------------------------------------------------------------------
    // The engine's pause: every object whose ProcessMode resolves to Pausable stands still
    // (no frame hooks, routines or tweens aimed at it, OnPause/OnResume at once), while objects
    // set to Always run on. Tweens without a target stand too. Clocks keep running; the pause
    // only stops time for what stands. A scene load ends the pause.
    void SetPaused(bool paused);
    bool IsPaused() const { return paused_; }

    // The frame time as routines' waits and tweens see it: seconds since the last frame, times
    // the time scale, in double precision (waits land on exact frames).
    double ScaledDeltaSeconds() const { return scaledDeltaSeconds_; }

    RoutineScheduler& Routines() { return *routines_; }
    TweenManager& Tweens() { return *tweens_; }

    // Runs `work` for the component's hook; an exception is logged with the component's type
    // and object name and ends only that work.
    template <class F>
    void Guard(const Component* component, std::string_view what, F&& work) noexcept;
    static void ReportError(const Component* component, std::string_view what, std::string_view message);

private:
    friend class GameObject;
    friend class Component;
    struct PhaseWalk;

    void RegisterComponent(Component& component);
    // After a component's OnEnable: back into the frame walks, and queued for its first activation.
    void ComponentEnabled(Component& component);
    void QueueStart(Component& component);
    static void JoinWalk(PhaseWalk& walk, Component& component);
    template <class Hook>
    void RunWalk(PhaseWalk& walk, std::string_view what, Hook hook);
    void RunFirstActivations();
    // Started, not dying, enabled, active and not standing in a pause.
    static bool RunsThisFrame(const Component& component);
    void RunUpdates();
    void RunLateUpdates();
    void RunDestroys();
    void RunPendingSceneLoad();
    void DestroyNow(GameObject& object);
    static bool HasDyingAncestor(const GameObject& object);
    GameObject& CloneTree(const GameObject& original, Transform* parent,
                          std::vector<Component*>& created);

    struct SceneEntry {
        int buildIndex;
        std::string key;
        SceneBuilder builder;
    };
    struct PendingLoad {
        bool pending = false;
        int buildIndex = -1;
        std::string key;
        bool build = true;
    };

    Options options_;
    std::unique_ptr<Clock> clock_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    // The components a per-frame phase walks, in creation order: those that are enabled and
    // active (or were when last walked) and whose hook is not the empty default. One that is
    // found idle leaves after the walk; one that is enabled again joins at its place at once,
    // so a walk under way still reaches it when its place is ahead, as it would have had it
    // never left. Components made during a walk join the next one.
    struct PhaseWalk {
        int phase = 0;                  // index into the components' walk flags
        std::vector<Component*> members;
        bool walking = false;
        std::size_t next = 0;           // while walking: the next member to visit
        std::size_t end = 0;            // while walking: one past the last member to visit
        std::uint64_t orderLimit = 0;   // while walking: components made since are not visited
    };
    PhaseWalk frameWalk_{0, {}};
    PhaseWalk lateFrameWalk_{1, {}};
    std::uint64_t nextComponentOrder_ = 0;
    std::vector<Component*> startQueue_;
    std::vector<Component*> startWalk_;
    std::vector<GameObject*> destroyQueue_;
    std::vector<Component*> componentDestroyQueue_;
    bool componentsRemoved_ = false;
    std::vector<SceneEntry> scenes_;
    PendingLoad pendingLoad_;
    int activeSceneIndex_ = -1;
    std::string activeSceneKey_;
    int sceneLoads_ = 0;
    FrameHooks hooks_;
    std::unique_ptr<RoutineScheduler> routines_;
    std::unique_ptr<TweenManager> tweens_;
    double frameTime_ = 0.0;
    double lastFrameStart_ = 0.0;
    float deltaTime_ = 0.0f;
    double scaledDeltaSeconds_ = 0.0;
    bool paused_ = false;
    float unscaledDeltaTime_ = 0.0f;
    std::uint64_t frameCount_ = 0;
    bool quitRequested_ = false;
    bool vsync_ = false;
    double betweenFramesInputSeconds_ = 0.0;
    Engine* previous_ = nullptr;
};

template <class F>
void Engine::Guard(const Component* component, std::string_view what, F&& work) noexcept {
    try {
        work();
    } catch (const std::exception& error) {
        ReportError(component, what, error.what());
    } catch (...) {
        ReportError(component, what, "unknown error");
    }
}

template <class T>
bool ClaimFirstInstance(T& self, Ref<T>& slot) {
    if (T* live = slot.Get(); live && live != &self) {
        self.gameObject().engine().Destroy(self.gameObject());
        return false;
    }
    slot = Ref<T>(&self);
    self.gameObject().engine().KeepAcrossLoads(self.gameObject());
    return true;
}

}  // namespace platform
