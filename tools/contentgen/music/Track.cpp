/*
 * Turns a list of events into finished samples, one second at a time, for an Ogg file or for
 * memory. Both outputs run the same chunk loop, so they get the same samples. The loop's buffer is
 * longer than a chunk: an event is rendered once, whole, in the chunk where it starts, and its
 * tail moves forward with the buffer until it is sent.
 */
#include "music/Track.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "music/OggWriter.h"

namespace contentgen::music {

namespace {

constexpr std::int64_t kChunkFrames = 44100;
// Room kept in the buffer past each chunk. Add enforces this limit, so an event starting on a
// chunk's last frame still fits.
constexpr std::int64_t kLongestEventFrames = 12 * 44100;

// Leaves quiet passages alone and rounds off only the rare peaks near full scale.
float SoftClip(float x) {
    const float a = std::abs(x);
    if (a <= 0.85f) return x;
    // tanh has slope 1 at zero, so the curve joins the straight part without a kink: 1.0 becomes
    // about 0.964.
    const float over = (a - 0.85f) / 0.15f;
    const float shaped = 0.85f + 0.15f * std::tanh(over);
    return x < 0 ? -shaped : shaped;
}

}  // namespace

Track::Track(int channels, std::int64_t totalFrames) : channels_(channels), totalFrames_(totalFrames) {}

void Track::Add(const Event& event) {
    if (event.start < 0) throw std::runtime_error("an event starts before its track");
    if (EventFrames(event) > kLongestEventFrames) throw std::runtime_error("an event is longer than a track chunk can hold");
    events_.push_back(event);
}

template <typename Sink>
void Track::RenderChunks(std::int64_t skipFrames, Sink&& sink) const {
    std::vector<Event> events = events_;
    // Stable, so events with equal starts are summed in the order they were added; float sums can
    // depend on it.
    std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) { return a.start < b.start; });
    const std::int64_t capacity = kChunkFrames + kLongestEventFrames;
    std::vector<std::vector<float>> buffer(static_cast<std::size_t>(channels_), std::vector<float>(static_cast<std::size_t>(capacity), 0.0f));
    std::vector<float*> planes(static_cast<std::size_t>(channels_));
    TableCache tables;
    std::size_t next = 0;
    const std::int64_t end = skipFrames + totalFrames_;
    for (std::int64_t chunkStart = 0; chunkStart < end; chunkStart += kChunkFrames) {
        const std::int64_t count = std::min(kChunkFrames, end - chunkStart);
        while (next < events.size() && events[next].start < chunkStart + count) {
            const Event& e = events[next++];
            // Not negative, because earlier chunks have already taken the events that start before
            // this one.
            const std::int64_t offset = e.start - chunkStart;
            for (int c = 0; c < channels_; ++c) planes[static_cast<std::size_t>(c)] = buffer[static_cast<std::size_t>(c)].data() + offset;
            RenderEvent(e, planes.data(), channels_, capacity - offset, tables);
        }
        for (auto& plane : buffer) {
            for (std::int64_t i = 0; i < count; ++i) {
                float& sample = plane[static_cast<std::size_t>(i)];
                // Later events start beyond these frames, so the sums are complete. The tails past
                // count stay unclipped, as more may be added to them.
                sample = SoftClip(sample);
                const std::int64_t left = end - (chunkStart + i);
                // A fade of 3 frames gives gains of 3/4, 2/4 and 1/4. With 0 the branch is not
                // taken, since left is at least 1.
                if (left <= fadeOutFrames_) sample *= static_cast<float>(left) / static_cast<float>(fadeOutFrames_ + 1);
            }
        }
        // Only the part after skipFrames goes out.
        const std::int64_t from = std::clamp<std::int64_t>(skipFrames - chunkStart, 0, count);
        // Skipped chunks are still rendered, since their tails may reach into the part that goes
        // out.
        if (from < count) {
            for (int c = 0; c < channels_; ++c) planes[static_cast<std::size_t>(c)] = buffer[static_cast<std::size_t>(c)].data() + from;
            sink(planes.data(), count - from);
        }
        for (auto& plane : buffer) {
            // The freed end must be zeroed because RenderEvent adds to what is there.
            std::copy(plane.begin() + count, plane.end(), plane.begin());
            std::fill(plane.end() - count, plane.end(), 0.0f);
        }
    }
}

void Track::WriteOgg(const std::filesystem::path& contentRoot, const std::string& relativePath, float quality,
                     std::int64_t skipFrames) const {
    OggWriter writer(contentRoot / relativePath, channels_, 44100, quality, SerialFor(relativePath));
    RenderChunks(skipFrames, [&](float* const* planes, std::int64_t frames) { writer.Write(planes, frames); });
    writer.Finish();
}

std::vector<std::vector<float>> Track::Render(std::int64_t skipFrames) const {
    std::vector<std::vector<float>> out(static_cast<std::size_t>(channels_));
    RenderChunks(skipFrames, [&](float* const* planes, std::int64_t frames) {
        for (int c = 0; c < channels_; ++c)
            out[static_cast<std::size_t>(c)].insert(out[static_cast<std::size_t>(c)].end(), planes[c], planes[c] + frames);
    });
    return out;
}

}  // namespace contentgen::music
