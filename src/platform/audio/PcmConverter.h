#pragma once

#include <SDL_audio.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio::detail {

// Streams PCM of any SDL format, channel count and rate into the mixer's sample format: mono
// stays mono, anything else becomes stereo. Decoders feed it as they go, so a sound never exists
// twice at full size in memory. Throws AudioDecodeError mentioning `label` on failure.
class PcmConverter {
public:
    PcmConverter(SDL_AudioFormat format, int channels, int rate, std::string label);
    ~PcmConverter();
    PcmConverter(const PcmConverter&) = delete;
    PcmConverter& operator=(const PcmConverter&) = delete;

    // A rough size of the result in source frames, to reserve the output once.
    void ExpectFrames(std::int64_t sourceFrames);
    void Put(const void* data, std::size_t bytes);
    // Flushes the resampler's tail and hands over the interleaved samples.
    std::vector<std::int16_t> Finish();
    // 1 or 2: what Finish hands over.
    int OutputChannels() const { return outChannels_; }

private:
    void Drain();

    SDL_AudioStream* stream_ = nullptr;
    SDL_AudioFormat format_;
    int frameBytes_;
    int outChannels_;
    int rate_;
    std::int64_t framesIn_ = 0;
    std::size_t pendingBytes_ = 0;  // a partial frame split across two Put calls
    std::string label_;
    std::vector<std::int16_t> out_;
};

}  // namespace platform::audio::detail
