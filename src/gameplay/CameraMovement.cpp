/*
 * Per-frame movers for the stage: a camera that eases towards one of two focus points, a ground
 * strip that loops, and a target that drifts upwards. Each works alone from its public fields,
 * which other code may change between frames.
 */
#include "gameplay/CameraMovement.h"

#include <algorithm>
#include <cmath>

#include "platform/Engine.h"
#include "platform/StaticReset.h"

namespace gameplay {
namespace {
// Clears the shared camera pointer on a static reset, so the next camera created can claim it.
platform::StaticResetRegistration g_reset([] { CameraMovement::instance.Reset(); });
}

void CameraMovement::OnCreate() {
    // The first camera created stays the shared one; later ones still move but do not replace it.
    if (!instance) instance = this;
}

void CameraMovement::OnFrame() {
    newOffset = focusOnPlayerOne ? playerOneOffset : playerTwoOffset;
    // Clamped so that a step cannot overshoot or move away. At 0.05 a gap of 100 shrinks to 95,
    // then 90.25.
    const float t = std::clamp(speed, 0.0f, 1.0f);
    const platform::Vector3 p = transform().Position();
    transform().SetPosition(p + (newOffset - p) * t);
}

void GroundMove::OnCreate() {
    const platform::Vector3 p = transform().Position();
    StartPos = {p.x, p.y};
    EndPos = Clone ? Clone->Position().x : 0.0f;
}

void GroundMove::OnFrame() {
    // Without a Clone to the right of the origin there is no loop length, so the strip stays put
    // and fmod never divides by zero.
    if (EndPos <= 0.0f) return;
    // Computed from total time rather than added up per frame, so no error accumulates. With speed
    // 3 and EndPos 20, 7 seconds give 21, which wraps to 1 unit left of the start.
    const float travelled = speed * static_cast<float>(gameObject().engine().TimeSinceStart());
    float r = std::fmod(travelled, EndPos);
    if (r < 0) r += EndPos;
    transform().SetPosition({StartPos.x - r, StartPos.y, 0});
}

void Notes::OnFrame() {
    if (!isActive || !target) return;
    // Scaled by frame time, so speed is in units per second.
    target->localPosition.y += speed * gameObject().engine().DeltaTime();
}

}  // namespace gameplay
