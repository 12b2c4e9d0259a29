#pragma once

#include "platform/audio/StreamedPcm.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

// A sound in the mixer's sample format (16-bit at the mixer rate, see AudioFormat.h). A mono
// clip stays mono and is heard the same on both sides. Short clips hold every sample; long
// music is streamed: decoded on a worker a little ahead of where it plays, so only a few
// seconds of it are ever in memory. Clips are immutable once made and shared as
// std::shared_ptr<const AudioClip> between the sources that play them.
struct AudioClip {
    std::string name;
    int channels = 2;  // 1 (mono) or 2 (interleaved left/right)
    // Whole clips: every frame, `channels` samples each. Empty for a streamed clip.
    std::vector<std::int16_t> samples;
    // Streamed clips only. A streamed clip plays on one voice at a time.
    std::unique_ptr<StreamedPcm> stream;
    // A clip known by its length alone (decoded for a run nobody hears): no samples, no stream;
    // it plays as silence of exactly the length the whole decode would have.
    std::int64_t silentFrames = 0;

    std::int64_t FrameCount() const;
    double LengthSeconds() const;
};

}  // namespace platform::audio
