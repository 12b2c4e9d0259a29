#include "platform/audio/PcmConverter.h"

#include "platform/audio/AudioDecode.h"
#include "platform/audio/AudioFormat.h"

#include <SDL_error.h>

namespace platform::audio::detail {

PcmConverter::PcmConverter(SDL_AudioFormat format, int channels, int rate, std::string label)
    : rate_(rate), label_(std::move(label)) {
    if (channels < 1 || rate < 1) {
        throw AudioDecodeError("audio file '" + label_ + "': invalid format (" +
                               std::to_string(channels) + " channels, " + std::to_string(rate) +
                               " Hz)");
    }
    stream_ = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                                 kMixerChannels, kMixerSampleRate);
    if (stream_ == nullptr) {
        throw AudioDecodeError("audio file '" + label_ + "': cannot convert its format: " +
                               SDL_GetError());
    }
}

PcmConverter::~PcmConverter() {
    SDL_FreeAudioStream(stream_);
}

void PcmConverter::ExpectFrames(std::int64_t sourceFrames) {
    if (sourceFrames > 0) {
        const auto frames = sourceFrames * kMixerSampleRate / rate_ + 1;
        out_.reserve(static_cast<std::size_t>(frames) * kMixerChannels);
    }
}

void PcmConverter::Put(const void* data, std::size_t bytes) {
    if (bytes == 0) {
        return;
    }
    if (SDL_AudioStreamPut(stream_, data, static_cast<int>(bytes)) != 0) {
        throw AudioDecodeError("audio file '" + label_ + "': conversion failed: " + SDL_GetError());
    }
    Drain();
}

std::vector<std::int16_t> PcmConverter::Finish() {
    if (SDL_AudioStreamFlush(stream_) != 0) {
        throw AudioDecodeError("audio file '" + label_ + "': conversion failed: " + SDL_GetError());
    }
    Drain();
    return std::move(out_);
}

void PcmConverter::Drain() {
    for (int available = SDL_AudioStreamAvailable(stream_); available > 0;
         available = SDL_AudioStreamAvailable(stream_)) {
        const std::size_t old = out_.size();
        out_.resize(old + static_cast<std::size_t>(available) / sizeof(std::int16_t));
        const int got = SDL_AudioStreamGet(stream_, out_.data() + old, available);
        if (got < 0) {
            throw AudioDecodeError("audio file '" + label_ + "': conversion failed: " +
                                   SDL_GetError());
        }
        out_.resize(old + static_cast<std::size_t>(got) / sizeof(std::int16_t));
        if (got == 0) {
            break;
        }
    }
}

}  // namespace platform::audio::detail
