/*
 * Advances an animation clock and picks the frame it points at. UpdateAnimation adds to
 * `animationTime`, the animation's type selects the looping or play-once rule, and both rules end
 * in FrameAt, which turns a bad index into an exception. The clock itself is not wrapped or
 * clamped here, just the index taken from it.
 */
#include "animation/SpriteAnimationHelper.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace Kinetto {
namespace {

platform::SpritePtr FrameAt(const FrameList& frames, std::int64_t index) {
    if (index < 0 || index >= static_cast<std::int64_t>(frames.size())) {
        throw std::out_of_range("Frame index " + std::to_string(index) + " is outside the " +
                                std::to_string(frames.size()) + " frames of the animation");
    }
    return frames[static_cast<std::size_t>(index)];
}

}  // namespace

platform::SpritePtr SpriteAnimationHelper::UpdateAnimation(float deltaTime) {
    if (!CurrentAnimation) return nullptr;
    animationTime += static_cast<float>(CurrentAnimation->FPS) * deltaTime;
    return GetAnimationFrame();
}

platform::SpritePtr SpriteAnimationHelper::GetAnimationFrame() const {
    switch (CurrentAnimation->SpriteAnimationType) {
        case SpriteAnimationType::Looping: return GetLoopingFrame();
        case SpriteAnimationType::PlayOnce: return GetPlayOnceFrame();
    }
    return FrameAt(*CurrentAnimation->Frames, 0);  // any other type value
}

// With 4 frames, a time of 9.7 is cut to 9 and gives frame 1. An empty list asks for index 0,
// which avoids dividing by zero and still throws in FrameAt.
platform::SpritePtr SpriteAnimationHelper::GetLoopingFrame() const {
    const FrameList& frames = *CurrentAnimation->Frames;
    const auto n = static_cast<std::int64_t>(frames.size());
    const auto t = static_cast<std::int64_t>(animationTime);  // cut toward zero
    // The remainder keeps the dividend's sign, so a negative time fails as an index error.
    return FrameAt(frames, n == 0 ? 0 : t % n);
}

platform::SpritePtr SpriteAnimationHelper::GetPlayOnceFrame() const {
    const FrameList& frames = *CurrentAnimation->Frames;
    const auto n = static_cast<std::int64_t>(frames.size());
    const auto t = static_cast<std::int64_t>(animationTime);
    // Holds the last frame: 4 frames at time 9 give index 3. An empty list gives -1, which FrameAt
    // rejects.
    return FrameAt(frames, std::min(t, n - 1));
}

}  // namespace Kinetto
