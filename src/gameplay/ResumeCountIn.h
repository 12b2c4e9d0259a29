#pragma once

#include <functional>

#include "platform/Component.h"

namespace platform {
class Text;
}

namespace gameplay {

// Counts the player back in after the pause screen, when the run asks for it: "3", "2", "1" a
// beat apart while the stage still stands, then `onDone` lets the song run on. Its object runs
// while the engine is paused (ProcessMode::Always); the count goes by the frames' real time.
class ResumeCountIn : public platform::Component {
public:
    ResumeCountIn() = default;
    ResumeCountIn(const ResumeCountIn&) = delete;

    static constexpr int kCounts = 3;

    platform::Text* label = nullptr;  // on this object: made and gone with it
    std::function<void()> onDone;

    // Shows the object and counts `kCounts` beats of `beatSeconds`.
    void Begin(float beatSeconds);
    // Stops counting (the pause screen came back) and hides; onDone is not called.
    void Cancel();
    bool Counting() const { return counting_; }
    // The number shown now (3, 2, 1), 0 when not counting.
    int Showing() const;

protected:
    // Each frame, the engine's paused or not: the count goes on and ends the pause at its end.
    void OnFrame() override;

private:
    float beatSeconds_ = 0.5f;
    float elapsedSeconds_ = 0;
    bool counting_ = false;
};

}  // namespace gameplay
