#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/Object.h"

namespace platform {

class Component;
using RoutineId = std::uint64_t;

// Something that finishes later and is polled once per frame (an asset load, a pack
// download; Operation<T> in Operation.h for operations that end with a result or an error).
class AsyncOperation {
public:
    virtual ~AsyncOperation() = default;
    virtual bool IsDone() const = 0;
    // 0 to 1.
    virtual float Progress() const { return IsDone() ? 1.0f : 0.0f; }
    // Work on another thread, which a headless engine set to wait for background work may
    // block the frame for. Work that ends through the frame loop says false.
    virtual bool IsBackgroundWork() const { return true; }
    // A routine awaiting it was asked to stop politely: end early if you can. A message to
    // the worker rather than a change the waiter makes, hence const. Frame loop.
    virtual void RequestStop() const {}
};

namespace detail {

enum class WaitKind { None, NextFrame, Seconds, Condition, Operation };

struct RoutinePromise;

struct WaitState {
    WaitKind kind = WaitKind::None;
    // Seconds still to wait, counted down by the owner's scaled, unpaused frame time.
    double remainingSeconds = 0.0;
    std::uint64_t setOnFrame = 0;
    std::function<bool()> condition;
    std::shared_ptr<const AsyncOperation> operation;
};

// The frame number, read when a wait is set (kept out of the header's include chain of
// Engine.h).
std::uint64_t RoutineFrameNumber();

}  // namespace detail

// A routine: a C++20 coroutine run on the frame loop. Write routines as member functions of
// a component (a capturing lambda coroutine would outlive its captures) and start them with
// Component::StartRoutine. Inside, co_await one of the waits below or another Routine, which
// then runs to its end before this one goes on.
class [[nodiscard]] Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct promise_type {
        detail::WaitState wait;
        const bool* stopRequested = nullptr;  // the scheduler's flag, shared by awaited routines
        promise_type* child = nullptr;       // the routine this one is awaiting, if any
        std::coroutine_handle<> continuation;  // who awaits this one
        std::exception_ptr error;
        bool finished = false;

        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(Handle self) noexcept {
                self.promise().finished = true;
                if (auto next = self.promise().continuation) return next;
                return std::noop_coroutine();
            }
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { error = std::current_exception(); }
    };

    Routine() = default;
    explicit Routine(Handle handle) : handle_(handle) {}
    Routine(Routine&& other) noexcept
        : handle_(std::exchange(other.handle_, {})), callerChild_(std::exchange(other.callerChild_, nullptr)) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Destroy();
            handle_ = std::exchange(other.handle_, {});
            callerChild_ = std::exchange(other.callerChild_, nullptr);
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Destroy(); }

    bool Valid() const { return static_cast<bool>(handle_); }
    bool Finished() const { return !handle_ || handle_.promise().finished; }
    Handle GetHandle() const { return handle_; }

    // Awaiting a routine runs it at once, inside the caller's step.
    bool await_ready() const noexcept { return !handle_ || handle_.promise().finished; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> caller) noexcept {
        handle_.promise().continuation = caller;
        handle_.promise().stopRequested = caller.promise().stopRequested;
        caller.promise().child = &handle_.promise();
        callerChild_ = &caller.promise().child;
        return handle_;
    }
    void await_resume() {
        // The caller goes on; this routine's frame may go before the caller's next wait, so the
        // caller must no longer point at it.
        if (callerChild_) *callerChild_ = nullptr;
        callerChild_ = nullptr;
        if (handle_ && handle_.promise().error) std::rethrow_exception(handle_.promise().error);
    }

private:
    void Destroy() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
    promise_type** callerChild_ = nullptr;  // the awaiting routine's `child`, while it awaits
};

namespace detail {

// Records a wait in the awaiting routine's promise; the scheduler resumes it when met.
struct WaitAwaiterBase {
    bool await_ready() const noexcept { return false; }
    void await_resume() const noexcept {}
};

}  // namespace detail

// Resumes in the first frame by which `seconds` of the owner's time have passed since the
// frame that waited. The owner's time is the engine's frame time times the time scale (the
// time tweens run on), and it stands while the owner stands in a pause.
struct WaitSeconds : detail::WaitAwaiterBase {
    explicit WaitSeconds(double s) : seconds(s) {}
    double seconds;
    void await_suspend(Routine::Handle h) const {
        auto& wait = h.promise().wait;
        wait.kind = detail::WaitKind::Seconds;
        wait.remainingSeconds = seconds;
        wait.setOnFrame = detail::RoutineFrameNumber();
    }
};

// Resumes in the next frame's routines phase.
struct WaitNextFrame : detail::WaitAwaiterBase {
    void await_suspend(Routine::Handle h) const {
        auto& wait = h.promise().wait;
        wait.kind = detail::WaitKind::NextFrame;
        wait.setOnFrame = detail::RoutineFrameNumber();
    }
};

// Resumes in the first routines phase (from the next frame on) in which the predicate holds.
//
// GCC 12 destroys a lambda written inside a co_await expression twice (a bitwise copy of it
// is kept in the routine's frame), so whatever such a lambda owns by copy is released once too
// often: `co_await WaitUntil([video] { ... })` with a shared_ptr `video` corrupts its count.
// The constructor refuses those: capture pointers, references and plain values, name the
// lambda first (`auto ended = [video] {...}; co_await WaitUntil(ended);`), or await an
// Operation or WaitFor instead.
template <class Predicate>
struct WaitUntil : detail::WaitAwaiterBase {
    template <class P>
    explicit WaitUntil(P&& p) : predicate(std::forward<P>(p)) {
        static_assert(std::is_lvalue_reference_v<P> || std::is_trivially_destructible_v<std::remove_cvref_t<P>>,
                      "A temporary predicate must own nothing (GCC 12 destroys it twice): capture pointers or "
                      "plain values, or name the lambda before the co_await");
    }
    Predicate predicate;
    void await_suspend(Routine::Handle h) {
        auto& wait = h.promise().wait;
        wait.kind = detail::WaitKind::Condition;
        wait.condition = std::move(predicate);
    }
};

template <class P>
WaitUntil(P&&) -> WaitUntil<std::remove_cvref_t<P>>;

// Resumes once the operation reports done (polled from the next frame on). An engine set to
// wait for background work holds the frame until background work is done instead.
struct WaitFor : detail::WaitAwaiterBase {
    explicit WaitFor(std::shared_ptr<const AsyncOperation> op) : operation(std::move(op)) {}
    std::shared_ptr<const AsyncOperation> operation;
    void await_suspend(Routine::Handle h) {
        auto& wait = h.promise().wait;
        wait.kind = detail::WaitKind::Operation;
        wait.operation = std::move(operation);
    }
};

// `if (co_await StopRequested()) ...` reads, without waiting, whether the routine was asked
// to stop politely (Component::RequestRoutineStop).
struct StopRequested {
    bool requested = false;
    bool await_ready() const noexcept { return false; }
    bool await_suspend(Routine::Handle h) noexcept {
        requested = h.promise().stopRequested && *h.promise().stopRequested;
        return false;  // go on at once
    }
    bool await_resume() const noexcept { return requested; }
};

// Runs every started routine. Owned by the Engine; components reach it through
// Component::StartRoutine.
class RoutineScheduler {
public:
    RoutineScheduler() = default;
    ~RoutineScheduler();
    RoutineScheduler(const RoutineScheduler&) = delete;
    RoutineScheduler& operator=(const RoutineScheduler&) = delete;

    RoutineId Start(Component& owner, Routine routine, std::string_view debugName);
    // Kills the routine: its frames go, none of its code runs any more.
    void Stop(RoutineId id);
    // The polite stop of Component::RequestRoutineStop.
    void RequestStop(RoutineId id);
    bool IsStopRequested(RoutineId id) const;
    void StopAllOf(const Component& owner);
    void StopAll();
    bool IsRunning(RoutineId id) const;
    std::size_t RunningCount() const;

    // The routines phase: resumes every routine whose wait is met, in start order. Routines
    // of owners standing in a pause are neither checked nor do their waits' seconds pass.
    // Routines started during the walk are first checked in the next frame.
    void ResumeReady();

private:
    struct Entry {
        RoutineId id;
        Routine routine;
        Component* owner;
        Ref<Component> ownerRef;
        std::string name;
        std::string waitWhat;  // "wait of routine 'name'", made once: waits are checked every frame
        bool stopped = false;
        bool running = false;
        bool stopRequested = false;  // a polite stop
    };
    // Resumes the innermost awaited routine; returns false when the routine has ended.
    bool Step(Entry& entry);
    void Compact();

    std::vector<std::unique_ptr<Entry>> entries_;
    RoutineId nextId_ = 1;
    bool needsCompact_ = false;
};

}  // namespace platform
