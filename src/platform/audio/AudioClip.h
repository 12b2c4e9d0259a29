#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio {

// A decoded sound held in the mixer's format (see AudioFormat.h). Clips are immutable once made
// and shared as std::shared_ptr<const AudioClip> between the sources that play them.
struct AudioClip {
    std::string name;
    // Interleaved left/right samples; the size is always even.
    std::vector<std::int16_t> samples;

    std::int64_t FrameCount() const;
    double LengthSeconds() const;
};

}  // namespace platform::audio
