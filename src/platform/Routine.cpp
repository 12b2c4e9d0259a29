/*
 * Runs coroutines on the frame loop. Start wraps a routine in an Entry and runs it at once up to
 * its first wait; ResumeReady then checks the waits of live entries and steps those that are met.
 * The wait lives in the promise of the innermost awaited routine, so both the check and the resume
 * go through Innermost. The stop methods mark entries, and Compact destroys their coroutine
 * frames, leaving out one that is still running. RequestStop instead sets a flag the routine can
 * read and cuts its wait short.
 */
#include "platform/Routine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/Component.h"
#include "platform/Engine.h"
#include "platform/Log.h"

namespace platform {

namespace detail {

std::uint64_t RoutineFrameNumber() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->FrameCount() : 0;
}

}  // namespace detail

namespace {

// Follows the chain of awaited routines to the one actually suspended on a wait: if A awaits B and
// B awaits C, this gives C.
Routine::promise_type* Innermost(Routine::promise_type* promise) {
    while (promise->child && !promise->child->finished) promise = promise->child;
    return promise;
}

// Called once per routines phase for each routine whose owner runs.
bool WaitMet(detail::WaitState& wait, const Engine& engine) {
    switch (wait.kind) {
        case detail::WaitKind::None: return true;
        case detail::WaitKind::NextFrame: return engine.FrameCount() > wait.setOnFrame;
        // With 0.05 seconds set on frame 10 and steps of 0.025, frame 11 leaves 0.025 and frame 12
        // leaves about zero, so the routine resumes on frame 12.
        case detail::WaitKind::Seconds:
            // The frame that waited does not count; every later running frame does.
            if (engine.FrameCount() > wait.setOnFrame) wait.remainingSeconds -= engine.ScaledDeltaSeconds();
            // A hair of tolerance so waits that land on a frame boundary take that frame.
            return wait.remainingSeconds <= 1e-9;
        case detail::WaitKind::Condition: return !wait.condition || wait.condition();
        case detail::WaitKind::Operation: {
            if (!wait.operation || wait.operation->IsDone()) return true;
            // Blocks this frame, polling, for at most two minutes. If the work is still not done
            // the wait stays unmet and is checked again in the next phase.
            if (engine.WaitsForBackgroundWork() && wait.operation->IsBackgroundWork()) {
                const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(2);
                while (!wait.operation->IsDone() && std::chrono::steady_clock::now() < giveUp) {
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            }
            return wait.operation->IsDone();
        }
    }
    return true;
}

}  // namespace

RoutineScheduler::~RoutineScheduler() { entries_.clear(); }

RoutineId RoutineScheduler::Start(Component& owner, Routine routine, std::string_view debugName) {
    // Ids count up from 1, so 0 can stand for a routine that was not started.
    if (!routine.Valid()) return 0;
    auto entry = std::make_unique<Entry>(
        Entry{nextId_++, std::move(routine), &owner, Ref<Component>(&owner), std::string(debugName), {}});
    const RoutineId id = entry->id;
    Entry& ref = *entry;
    ref.waitWhat = "wait of routine '" + ref.name + "'";
    // The promise keeps a pointer into the Entry. Entries are allocated one by one, so the address
    // holds when entries_ grows.
    ref.routine.GetHandle().promise().stopRequested = &ref.stopRequested;
    entries_.push_back(std::move(entry));
    // The first step runs now, as part of the caller's work.
    if (!Step(ref)) {
        ref.stopped = true;
        needsCompact_ = true;
    }
    return id;
}

bool RoutineScheduler::Step(Entry& entry) {
    auto& top = entry.routine.GetHandle().promise();
    Routine::promise_type* inner = Innermost(&top);
    // The old wait is cleared before resuming, since the code about to run records its next wait
    // in the same place.
    inner->wait = {};
    inner->child = nullptr;
    // While this is set, Compact leaves the entry alone, so a routine that stops itself or its
    // owner does not have its frame destroyed under it.
    entry.running = true;
    Routine::Handle::from_promise(*inner).resume();
    entry.running = false;
    // Checking the outermost promise is enough: an awaited routine's error is rethrown in its
    // caller and reaches the top unless caught on the way.
    if (top.error) {
        try {
            std::rethrow_exception(top.error);
        } catch (const std::exception& error) {
            Engine::ReportError(entry.ownerRef.Get(), "routine '" + entry.name + "'", error.what());
        } catch (...) {
            Engine::ReportError(entry.ownerRef.Get(), "routine '" + entry.name + "'", "unknown error");
        }
        return false;
    }
    return !top.finished;
}

void RoutineScheduler::ResumeReady() {
    Engine& engine = Engine::Current();
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = *entries_[i];
        if (entry.stopped) continue;
        if (!entry.ownerRef) {  // owner gone
            entry.stopped = true;
            needsCompact_ = true;
            continue;
        }
        // Skipping before WaitMet is what halts the countdown of seconds during a pause.
        if (entry.owner->PausedInHierarchy()) continue;
        Routine::promise_type* inner = Innermost(&entry.routine.GetHandle().promise());
        bool met = false;
        engine.Guard(entry.owner, entry.waitWhat, [&] { met = WaitMet(inner->wait, engine); });
        if (!met) continue;
        if (!Step(entry)) {
            entry.stopped = true;
            needsCompact_ = true;
        }
    }
    if (needsCompact_) Compact();
}

void RoutineScheduler::Compact() {
    // Frames of stopped routines are destroyed here, never while they run.
    auto removable = [](const std::unique_ptr<Entry>& e) { return e->stopped && !e->running; };
    entries_.erase(std::remove_if(entries_.begin(), entries_.end(), removable), entries_.end());
    // A stopped entry that was still running stays in the list, so the flag stays set and a later
    // pass removes it.
    needsCompact_ = std::any_of(entries_.begin(), entries_.end(),
                                [](const std::unique_ptr<Entry>& e) { return e->stopped; });
}

// Only marks the entry: ResumeReady passes over it from now on, and the frame goes at the next
// Compact.
void RoutineScheduler::Stop(RoutineId id) {
    for (auto& entry : entries_) {
        if (entry->id == id) {
            entry->stopped = true;
            needsCompact_ = true;
        }
    }
}

void RoutineScheduler::RequestStop(RoutineId id) {
    for (auto& entry : entries_) {
        if (entry->id != id || entry->stopped || entry->stopRequested) continue;
        entry->stopRequested = true;
        if (entry->running) return;  // it asked for its own stop: it reads the flag
        detail::WaitState& wait = Innermost(&entry->routine.GetHandle().promise())->wait;
        if (wait.kind == detail::WaitKind::Operation) {
            // The operation ends early if it can; its ending resumes the routine.
            if (wait.operation) wait.operation->RequestStop();
        } else {
            // WaitMet accepts None at once, so a routine with seconds left to wait resumes at its
            // next check, which a paused owner still delays.
            wait.kind = detail::WaitKind::None;  // the wait in progress ends
        }
    }
}

bool RoutineScheduler::IsStopRequested(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const std::unique_ptr<Entry>& e) { return e->id == id && e->stopRequested; });
}

void RoutineScheduler::StopAllOf(const Component& owner) {
    for (auto& entry : entries_) {
        if (entry->owner == &owner) {
            entry->stopped = true;
            needsCompact_ = true;
        }
    }
    // The owner may be about to be deleted: drop its frames now unless one is running.
    Compact();
}

void RoutineScheduler::StopAll() {
    for (auto& entry : entries_) entry->stopped = true;
    Compact();
}

bool RoutineScheduler::IsRunning(RoutineId id) const {
    return std::any_of(entries_.begin(), entries_.end(),
                       [id](const std::unique_ptr<Entry>& e) { return e->id == id && !e->stopped; });
}

std::size_t RoutineScheduler::RunningCount() const {
    return static_cast<std::size_t>(std::count_if(entries_.begin(), entries_.end(),
                                                  [](const std::unique_ptr<Entry>& e) { return !e->stopped; }));
}

}  // namespace platform
