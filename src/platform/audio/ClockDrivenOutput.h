#pragma once

#include <cstdint>

namespace platform::audio {

class Mixer;

// The headless output: no device, the mixer advances with the engine's clock. Cumulative time
// is turned into a whole number of frames each step and the fraction is carried, so after any
// run of steps the mixer stands at exactly floor(elapsed seconds x 44100) frames.
class ClockDrivenOutput {
public:
    // Frame loop, once per frame with that frame's time in seconds. Returns the frames that
    // `mixer` was advanced by.
    std::int64_t AdvanceBy(Mixer& mixer, double seconds);

    double ElapsedSeconds() const { return elapsedSeconds_ + carrySeconds_; }
    std::int64_t ElapsedFrames() const { return elapsedFrames_; }

private:
    double elapsedSeconds_ = 0.0;
    double carrySeconds_ = 0.0;  // what the rounding of elapsedSeconds_ has lost so far
    std::int64_t elapsedFrames_ = 0;
};

}  // namespace platform::audio
