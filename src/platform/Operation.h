#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>

#include "platform/Routine.h"

namespace platform {

// Long operations that a routine awaits: a video playing to its end, an ad closing with or
// without its reward, a download, a fade. The side that does the work holds a
// CompletionSource<T>; everybody who waits holds the Operation<T> it hands out. The operation
// ends once, with a value, an error (a sentence saying what failed and on what) or as stopped
// (it was asked to stop early and did).
//
//     // The side doing the work (say, an ad SDK bridge):
//     platform::CompletionSource<AdOutcome> closed;
//     closed.OnStopRequested([this] { sdk.CloseAd(); });   // optional: how to end early
//     sdk.onClosed = [closed](bool rewarded) mutable {
//         closed.SetResult(rewarded ? AdOutcome::Rewarded : AdOutcome::Skipped);
//     };
//     sdk.onFailed = [closed](std::string why) mutable { closed.SetError(std::move(why)); };
//     return closed.GetOperation();
//
//     // A routine of a component:
//     platform::Routine Cutscene::Play() {
//         platform::OperationResult<AdOutcome> ad = co_await ads.ShowRewarded();
//         if (ad.Failed()) platform::Log::Warning(ad.Error());
//         else if (ad.Succeeded() && ad.Value() == AdOutcome::Rewarded) GiveReward();
//         if (co_await platform::StopRequested()) co_return;  // the player skipped
//         co_await platform::WaitSeconds(1.0);
//     }
//
//     // Elsewhere, the skip button: a polite stop. The operation being awaited is asked to
//     // stop (here the ad closes), the wait in progress ends, and the routine decides how to
//     // finish. StopRoutine(id) instead kills the routine where it stands.
//     RequestRoutineStop(playId);
//
// Thread rules: SetResult, SetError, SetStopped and SetProgress may be called from any thread
// (a download worker); the first ending wins and later ones are ignored. OnStopRequested's
// callback and everything on Operation run on the frame loop. A source made with
// Completion::Background tells a headless engine that waits for background work to hold the
// frame until it ends; the default, Completion::FrameLoop, is for work that ends through the
// frame loop itself (a tween, a video decoder polled per frame, an SDK callback), which must
// never be waited for by blocking the frame.
//
// An operation awaited by several routines should not end early on a stop request: a stop
// asked by one of them would end it for all.

enum class OperationStatus { Pending, Succeeded, Failed, Stopped };

// Where an operation's ending comes from; see the head of this file.
enum class Completion { FrameLoop, Background };

// What an awaited operation ended with. For Operation<void> there is no value.
template <class T>
class OperationResult {
public:
    using Value_t = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

    OperationResult() = default;
    OperationResult(OperationStatus status, std::optional<Value_t> value, std::string error)
        : status_(status), value_(std::move(value)), error_(std::move(error)) {}

    OperationStatus Status() const { return status_; }
    bool Succeeded() const { return status_ == OperationStatus::Succeeded; }
    bool Failed() const { return status_ == OperationStatus::Failed; }
    bool Stopped() const { return status_ == OperationStatus::Stopped; }
    // The value of a successful operation; throws std::logic_error otherwise.
    const Value_t& Value() const {
        if (!value_) throw std::logic_error("The operation has no value: " + (error_.empty() ? "it did not succeed" : error_));
        return *value_;
    }
    // What failed, for a failed operation; empty otherwise.
    const std::string& Error() const { return error_; }

private:
    OperationStatus status_ = OperationStatus::Pending;
    std::optional<Value_t> value_;
    std::string error_;
};

namespace detail {

template <class T>
class OperationState final : public AsyncOperation {
public:
    using Value_t = typename OperationResult<T>::Value_t;

    explicit OperationState(Completion completion) : completion_(completion) {}

    bool IsDone() const override { return status_.load(std::memory_order_acquire) != OperationStatus::Pending; }
    float Progress() const override { return IsDone() ? 1.0f : progress_.load(std::memory_order_relaxed); }
    bool IsBackgroundWork() const override { return completion_ == Completion::Background; }
    void RequestStop() const override {
        if (IsDone() || stopRequested_.exchange(true)) return;
        std::function<void()> callback;
        {
            std::lock_guard lock(mutex_);
            callback = std::move(onStopRequested_);
        }
        if (callback) callback();
    }

    bool StopRequested() const { return stopRequested_.load(); }
    void SetProgress(float fraction) { progress_.store(fraction, std::memory_order_relaxed); }
    void SetOnStopRequested(std::function<void()> callback) {
        std::lock_guard lock(mutex_);
        onStopRequested_ = std::move(callback);
    }

    // The first ending wins; returns whether this one did.
    bool End(OperationStatus status, std::optional<Value_t> value, std::string error) {
        if (ending_.exchange(true)) return false;
        result_ = OperationResult<T>(status, std::move(value), std::move(error));
        status_.store(status, std::memory_order_release);
        std::lock_guard lock(mutex_);
        onStopRequested_ = nullptr;  // it may hold the producer; nothing can be stopped any more
        return true;
    }

    OperationStatus Status() const { return status_.load(std::memory_order_acquire); }
    // Meaningful once IsDone().
    const OperationResult<T>& Result() const { return result_; }

private:
    Completion completion_;
    std::atomic<OperationStatus> status_{OperationStatus::Pending};
    std::atomic<bool> ending_{false};
    mutable std::atomic<bool> stopRequested_{false};
    std::atomic<float> progress_{0.0f};
    OperationResult<T> result_;
    mutable std::mutex mutex_;
    mutable std::function<void()> onStopRequested_;
};

}  // namespace detail

// The waiting side of a long operation: cheap to copy, all copies see the same operation.
// `co_await operation` inside a routine resumes in the first routines phase after it ended
// (at once if it already has) and gives its OperationResult<T>.
template <class T = void>
class Operation {
public:
    Operation() = default;

    bool Valid() const { return static_cast<bool>(state_); }
    bool IsDone() const { return !state_ || state_->IsDone(); }
    OperationStatus Status() const { return state_ ? state_->Status() : OperationStatus::Failed; }
    float Progress() const { return state_ ? state_->Progress() : 1.0f; }
    // Asks the work to end early (see OnStopRequested); what it ends with is its choice.
    void RequestStop() const {
        if (state_) state_->RequestStop();
    }
    // Once IsDone(). An operation that was never made reads as failed.
    OperationResult<T> Result() const {
        if (!state_) return OperationResult<T>(OperationStatus::Failed, std::nullopt, "No operation was started");
        return state_->Result();
    }
    // For WaitFor and the scheduler.
    std::shared_ptr<const AsyncOperation> AsAsync() const { return state_; }

    struct Awaiter {
        std::shared_ptr<detail::OperationState<T>> state;
        bool await_ready() const noexcept { return !state || state->IsDone(); }
        void await_suspend(Routine::Handle h) {
            auto& wait = h.promise().wait;
            wait.kind = detail::WaitKind::Operation;
            wait.operation = state;
        }
        OperationResult<T> await_resume() const {
            if (!state) return OperationResult<T>(OperationStatus::Failed, std::nullopt, "No operation was started");
            // A polite stop ends the wait before the work may have ended.
            if (!state->IsDone()) return OperationResult<T>(OperationStatus::Pending, std::nullopt, {});
            return state->Result();
        }
    };
    Awaiter operator co_await() const { return Awaiter{state_}; }

private:
    template <class>
    friend class CompletionSource;
    explicit Operation(std::shared_ptr<detail::OperationState<T>> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::OperationState<T>> state_;
};

// The working side of a long operation. Copies share the operation (a callback may keep one).
template <class T = void>
class CompletionSource {
public:
    using Value_t = typename OperationResult<T>::Value_t;

    explicit CompletionSource(Completion completion = Completion::FrameLoop)
        : state_(std::make_shared<detail::OperationState<T>>(completion)) {}

    Operation<T> GetOperation() const { return Operation<T>(state_); }

    // Each returns false when the operation had already ended (the first ending wins).
    template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
    bool SetResult(U value) {
        return state_->End(OperationStatus::Succeeded, Value_t(std::move(value)), {});
    }
    template <class U = T, class = std::enable_if_t<std::is_void_v<U>>>
    bool SetResult() {
        return state_->End(OperationStatus::Succeeded, Value_t{}, {});
    }
    bool SetError(std::string whatFailed) { return state_->End(OperationStatus::Failed, std::nullopt, std::move(whatFailed)); }
    // Ended early because it was asked to stop.
    bool SetStopped() { return state_->End(OperationStatus::Stopped, std::nullopt, {}); }
    // 0 to 1, for loading bars.
    void SetProgress(float fraction) { state_->SetProgress(fraction); }

    // Called once, on the frame loop, when a waiter asks the operation to stop early.
    void OnStopRequested(std::function<void()> callback) { state_->SetOnStopRequested(std::move(callback)); }
    bool StopRequested() const { return state_->StopRequested(); }
    bool IsDone() const { return state_->IsDone(); }

private:
    std::shared_ptr<detail::OperationState<T>> state_;
};

// An operation that has already ended, for paths that know their answer at once.
template <class T>
Operation<T> CompletedOperation(T value) {
    CompletionSource<T> source;
    source.SetResult(std::move(value));
    return source.GetOperation();
}
inline Operation<void> CompletedOperation() {
    CompletionSource<void> source;
    source.SetResult();
    return source.GetOperation();
}
template <class T = void>
Operation<T> FailedOperation(std::string whatFailed) {
    CompletionSource<T> source;
    source.SetError(std::move(whatFailed));
    return source.GetOperation();
}

}  // namespace platform
