#pragma once

#include <string>

namespace platform::audio {

class MixerBridge;

// A sound device that the frame loop drives itself instead of an audio thread: before each
// exchange the audio system lets it render, through the bridge, every block its own clock has
// asked for since, stamped with the instants it asked. A device running fast, slow or stalling
// then meets the game on the manual clock, and the run stays exact and repeatable (tests).
class FrameLoopDevice {
public:
    virtual ~FrameLoopDevice() = default;
    // Frame loop: renders the blocks asked for up to `engineSeconds`, in order.
    virtual void RenderUntil(double engineSeconds, MixerBridge& bridge) = 0;
    // For the log, as a real device's: driver, format, buffer.
    virtual std::string Description() const = 0;
};

}  // namespace platform::audio
