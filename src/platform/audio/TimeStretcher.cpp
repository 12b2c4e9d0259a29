/*
 * Wraps SoundTouch for interleaved float frames, keeping tempo_ in step with the library so that
 * Prepare can run its buffers through both tempo limits and then put the caller's tempo back.
 */
#include "platform/audio/TimeStretcher.h"

#include <soundtouch/SoundTouch.h>

#include <algorithm>
#include <vector>

#include "platform/audio/AudioFormat.h"

namespace platform::audio {

TimeStretcher::TimeStretcher() : touch_(std::make_unique<soundtouch::SoundTouch>()) {
    touch_->setSampleRate(kMixerSampleRate);
    touch_->setChannels(kMixerChannels);
    touch_->setTempo(tempo_);
}

// Defined here because the header only forward-declares SoundTouch, and unique_ptr needs the
// complete type to delete it.
TimeStretcher::~TimeStretcher() = default;

void TimeStretcher::Prepare() {
    // One block is both input and output, so it has the size of the larger limit.
    std::vector<float> block(static_cast<std::size_t>(std::max(kMaxPutFrames, kMaxReceiveFrames) * kMixerChannels), 0.0f);
    // The SetTempo calls below overwrite tempo_.
    const double tempo = tempo_;
    // Two seconds of each end of the range, fed in the largest pieces and in small ones while
    // the largest receives wait, fill every buffer to its greatest size.
    for (const double t : {kMinTempo, kMaxTempo}) {
        SetTempo(t);
        // At 44100 Hz this is 88200 / 512 = 172 puts.
        for (int i = 0; i < 2 * kMixerSampleRate / kMaxPutFrames; ++i) {
            Put(block.data(), kMaxPutFrames);
            while (Available() > 0) Receive(block.data(), kMaxReceiveFrames);
        }
        for (int i = 0; i < 2 * kMixerSampleRate / kMaxReceiveFrames; ++i) {
            while (Available() < kMaxReceiveFrames) Put(block.data(), kMaxPutFrames / 4);
            Receive(block.data(), kMaxReceiveFrames);
        }
        // Without this, leftover warm-up frames would come out ahead of the first real ones.
        Clear();
    }
    SetTempo(tempo);
}

void TimeStretcher::SetTempo(double tempo) {
    tempo = std::clamp(tempo, kMinTempo, kMaxTempo);
    if (tempo == tempo_) return;
    tempo_ = tempo;
    touch_->setTempo(tempo);
}

void TimeStretcher::Clear() { touch_->clear(); }

void TimeStretcher::Put(const float* interleaved, std::int64_t frames) {
    touch_->putSamples(interleaved, static_cast<unsigned>(frames));
}

std::int64_t TimeStretcher::Available() const { return touch_->numSamples(); }

std::int64_t TimeStretcher::Receive(float* interleaved, std::int64_t frames) {
    return touch_->receiveSamples(interleaved, static_cast<unsigned>(frames));
}

}  // namespace platform::audio
