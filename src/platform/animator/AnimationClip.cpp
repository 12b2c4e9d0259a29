/*
 * Turns the time since a clip started into what it shows then: a frame picked at the fixed rate,
 * or a curve value on the straight line between two keys. Frames and curves share one length,
 * which decides where time wraps or stops.
 */
#include "platform/animator/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace platform {
namespace {

constexpr double kEdgeSeconds = 1e-6;

}  // namespace

float ClipCurve::Evaluate(float timeSeconds) const {
    if (keys.empty()) return 0.0f;
    if (timeSeconds <= keys.front().timeSeconds) return keys.front().value;
    if (timeSeconds >= keys.back().timeSeconds) return keys.back().value;
    // Times at or outside the end keys have returned above, so a later key exists and has one
    // before it.
    const auto next = std::upper_bound(keys.begin(), keys.end(), timeSeconds,
                                       [](float t, const CurveKey& key) { return t < key.timeSeconds; });
    const CurveKey& b = *next;
    const CurveKey& a = *(next - 1);
    const float span = b.timeSeconds - a.timeSeconds;
    return span > 0.0f ? a.value + (b.value - a.value) * ((timeSeconds - a.timeSeconds) / span) : b.value;
}

float AnimationClip::LengthSeconds() const {
    float length = framesPerSecond > 0.0f ? static_cast<float>(frames.size()) / framesPerSecond : 0.0f;
    for (const ClipCurve& curve : curves) length = std::max(length, curve.EndSeconds());
    return length;
}

double AnimationClip::LocalSeconds(double timeSeconds) const {
    const double length = LengthSeconds();
    if (length <= 0.0 || timeSeconds <= 0.0) return 0.0;
    return wrap == ClipWrap::Loop ? std::fmod(timeSeconds, length) : std::min(timeSeconds, length);
}

const SpritePtr& AnimationClip::FrameAt(double timeSeconds) const {
    if (frames.size() == 1) return frames.front();  // a still: no time arithmetic for every frame
    const double length = LengthSeconds();
    // The nudge comes before the wrap and the floor. At 24 frames per second frame 3 starts at
    // 0.125 s; a summed 0.1249999 becomes 0.1250009, index 3.00002, so frame 3 and not 2.
    double local = std::max(timeSeconds, 0.0) + kEdgeSeconds;
    if (wrap == ClipWrap::Loop && length > 0.0) local = std::fmod(local, length);
    const double index = std::floor(local * framesPerSecond);
    const auto last = static_cast<double>(frames.size() - 1);
    return frames[static_cast<std::size_t>(std::clamp(index, 0.0, last))];
}

}  // namespace platform
