#pragma once

#include <SDL_audio.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace platform::audio::detail {

// Streams PCM of any SDL format, channel count and rate into the mixer's format. Decoders feed
// it as they go, so a long song never exists twice at full size in memory. Throws
// AudioDecodeError mentioning `label` on failure.
class PcmConverter {
public:
    PcmConverter(SDL_AudioFormat format, int channels, int rate, std::string label);
    ~PcmConverter();
    PcmConverter(const PcmConverter&) = delete;
    PcmConverter& operator=(const PcmConverter&) = delete;

    // A rough size of the result in source frames, to reserve the output once.
    void ExpectFrames(std::int64_t sourceFrames);
    void Put(const void* data, std::size_t bytes);
    // Flushes the resampler's tail and hands over the interleaved stereo samples.
    std::vector<std::int16_t> Finish();

private:
    void Drain();

    SDL_AudioStream* stream_ = nullptr;
    SDL_AudioFormat format_;
    int frameBytes_;
    int rate_;
    std::int64_t framesIn_ = 0;
    std::size_t pendingBytes_ = 0;  // a partial frame split across two Put calls
    std::string label_;
    std::vector<std::int16_t> out_;
};

}  // namespace platform::audio::detail
