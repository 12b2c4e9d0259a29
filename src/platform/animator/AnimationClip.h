#pragma once

#include <memory>
#include <vector>

#include "platform/world/SpriteRenderer.h"

namespace platform {

enum class ClipWrap {
    Loop,  // starts over at the end
    Once,  // holds its end (or hands over to the state's next state)
};

// What a curve of a clip drives.
enum class ClipProperty { PositionX, PositionY, ScaleX, ScaleY, Alpha };

struct CurveKey {
    float timeSeconds = 0.0f;
    float value = 0.0f;
};

// A value over the clip's time: straight lines between keys (sorted by time), the first and last
// values held outside them. No keys: 0.
struct ClipCurve {
    ClipProperty property = ClipProperty::PositionX;
    std::vector<CurveKey> keys;

    float Evaluate(float timeSeconds) const;
    float EndSeconds() const { return keys.empty() ? 0.0f : keys.back().timeSeconds; }
};

// One state's motion: frames shown at a fixed rate, and curves for position, scale and alpha.
// A clip without frames leaves the sprite alone (a clip of curves only); a null frame shows
// nothing. Shared between the animators that play it.
struct AnimationClip {
    std::vector<SpritePtr> frames;
    float framesPerSecond = 24.0f;
    ClipWrap wrap = ClipWrap::Loop;
    std::vector<ClipCurve> curves;

    // The frames' time or the last curve key, whichever is later.
    float LengthSeconds() const;
    bool HasFrames() const { return !frames.empty(); }
    // The frame shown `timeSeconds` after the clip started, wrapped or held by `wrap`. A time
    // within a microsecond of a frame's start counts as that frame, so summed frame times land
    // on the frame they mean. Needs HasFrames().
    const SpritePtr& FrameAt(double timeSeconds) const;
    // The time within one run of the clip that `timeSeconds` after its start stands for.
    double LocalSeconds(double timeSeconds) const;
};

using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

}  // namespace platform
