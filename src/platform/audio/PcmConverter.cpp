/*
 * Converts a sound to the mixer's rate and 16-bit samples piece by piece through an SDL audio
 * stream. Put feeds source bytes and at once drains what is converted into out_; Finish pushes out
 * the rest, fits it to the length worked out from the counted source frames, and gives the buffer
 * away. Finish therefore comes last, and once.
 */
#include "platform/audio/PcmConverter.h"

#include "platform/audio/AudioDecode.h"
#include "platform/audio/AudioFormat.h"

#include <SDL_error.h>

namespace platform::audio::detail {
namespace {

constexpr std::size_t kFlushPaddingFrames = 4096;

}  // namespace

PcmConverter::PcmConverter(SDL_AudioFormat format, int channels, int rate, std::string label)
    : format_(format),
      frameBytes_(SDL_AUDIO_BITSIZE(format) / 8 * channels),
      outChannels_(channels == 1 ? 1 : kMixerChannels),
      rate_(rate),
      label_(std::move(label)) {
    // A rate below 1 must stop here, because ExpectFrames and Finish divide by it. The messages
    // use label_, as label has been moved from.
    if (channels < 1 || rate < 1) {
        throw AudioDecodeError("audio file '" + label_ + "': invalid format (" +
                               std::to_string(channels) + " channels, " + std::to_string(rate) +
                               " Hz)");
    }
    stream_ = SDL_NewAudioStream(format, static_cast<Uint8>(channels), rate, AUDIO_S16SYS,
                                 static_cast<Uint8>(outChannels_), kMixerSampleRate);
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
        out_.reserve(static_cast<std::size_t>(frames * outChannels_));
    }
}

void PcmConverter::Put(const void* data, std::size_t bytes) {
    if (bytes == 0) {
        return;
    }
    // Input need not arrive in whole frames. With 4-byte frames, a Put of 6 bytes counts one frame
    // and keeps 2 pending; 2 more bytes complete the second.
    pendingBytes_ += bytes;
    framesIn_ += static_cast<std::int64_t>(pendingBytes_ / static_cast<std::size_t>(frameBytes_));
    pendingBytes_ %= static_cast<std::size_t>(frameBytes_);
    if (SDL_AudioStreamPut(stream_, data, static_cast<int>(bytes)) != 0) {
        throw AudioDecodeError("audio file '" + label_ + "': conversion failed: " + SDL_GetError());
    }
    Drain();
}

std::vector<std::int16_t> PcmConverter::Finish() {
    // SDL 2.26's resampler keeps about 512 frames back even through a flush. Silence pushes them
    // out; the result is then cut to the exact converted length.
    const std::int64_t wanted = (framesIn_ * kMixerSampleRate + rate_ / 2) / rate_;
    // The wanted length is fixed before any padding goes in and rounded to the nearest frame: 1000
    // frames at 48000 Hz make 918.75 at 44100 Hz, so 919.
    if (rate_ != kMixerSampleRate) {
        const std::vector<Uint8> silence(static_cast<std::size_t>(frameBytes_) * kFlushPaddingFrames,
                                         format_ == AUDIO_U8 ? 0x80 : 0x00);
        // Put counts the silence as source frames too, so the real count is put back afterwards.
        const std::int64_t framesIn = framesIn_;
        Put(silence.data(), silence.size());
        framesIn_ = framesIn;
    }
    if (SDL_AudioStreamFlush(stream_) != 0) {
        throw AudioDecodeError("audio file '" + label_ + "': conversion failed: " + SDL_GetError());
    }
    Drain();
    // Drops the converted silence, or fills up with zeros if the stream gave less than wanted.
    out_.resize(static_cast<std::size_t>(wanted * outChannels_), 0);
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
        // Shrinks the buffer to what really came; an empty read ends the loop instead of repeating
        // it forever.
        out_.resize(old + static_cast<std::size_t>(got) / sizeof(std::int16_t));
        if (got == 0) {
            break;
        }
    }
}

}  // namespace platform::audio::detail
