#pragma once

// A track: events rendered and encoded chunk by chunk, so even a five-minute song needs only a
// few seconds of samples in memory.

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "music/Synth.h"

namespace contentgen::music {

class Track {
public:
    Track(int channels, std::int64_t totalFrames);

    void Add(const Event& event);
    // Fades the last frames out linearly, so a one-shot whose tail is cut by its length ends
    // without a click.
    void SetFadeOut(std::int64_t frames) { fadeOutFrames_ = frames; }

    // Renders frames [skipFrames, skipFrames + totalFrames) of the events and writes them as Ogg
    // Vorbis to contentRoot / relativePath. A loop is made by rendering two rounds of it and
    // skipping the first: the second round then starts with the tails of the first one's end.
    void WriteOgg(const std::filesystem::path& contentRoot, const std::string& relativePath, float quality,
                  std::int64_t skipFrames = 0) const;

    // The same samples, for checks: planar, one vector per channel.
    std::vector<std::vector<float>> Render(std::int64_t skipFrames = 0) const;

private:
    template <typename Sink>
    void RenderChunks(std::int64_t skipFrames, Sink&& sink) const;

    int channels_;
    std::int64_t totalFrames_;
    std::vector<Event> events_;
    std::int64_t fadeOutFrames_ = 0;
};

}  // namespace contentgen::music
