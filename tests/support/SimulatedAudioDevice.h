#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/AudioFormat.h"
#include "platform/audio/FrameLoopDevice.h"
#include "platform/audio/MixerBridge.h"

namespace testing_support {

// A sound device with a clock of its own, driven by the frame loop: its speaker plays `rate`
// times as fast as the engine clock, it asks for a block of `bufferFrames` when the block before
// starts to play (as SDL's devices do), and it can stall: for a while the speaker stops and no
// block is asked for. It knows what its speaker played, which is the truth a song clock is held
// to: HeardFrame(t) is the frame of the first non-silent sound (the music, in the tests) that
// the speaker played at engine instant t.
class SimulatedAudioDevice final : public platform::audio::FrameLoopDevice {
public:
    explicit SimulatedAudioDevice(double rate, int bufferFrames = 256, double startSeconds = 0.0)
        : rate_(rate), bufferFrames_(bufferFrames), nextCallback_(startSeconds) {
        block_.resize(static_cast<std::size_t>(bufferFrames) * 2);
    }

    // From engine instant `atSeconds` the speaker stands for `seconds`.
    void AddStall(double atSeconds, double seconds) { stalls_.push_back({atSeconds, seconds}); }

    void RenderUntil(double engineSeconds, platform::audio::MixerBridge& bridge) override {
        while (nextCallback_ <= engineSeconds) {
            platform::audio::RenderMoment moment;
            moment.stamped = true;
            moment.atSeconds = nextCallback_;
            moment.queuedFrames = bufferFrames_;
            bridge.Render(block_, moment);
            const std::int64_t blockIndex = callbacks_++;
            if (soundStartFrame_ < 0) {
                for (std::size_t i = 0; i < block_.size(); i += 2) {
                    if (block_[i] != 0.0f) {
                        soundStartFrame_ = blockIndex * bufferFrames_ + static_cast<std::int64_t>(i / 2);
                        break;
                    }
                }
            }
            callbackTimes_.push_back(nextCallback_);
            double next = nextCallback_ + bufferFrames_ / (platform::audio::kMixerSampleRate * rate_);
            for (const Stall& stall : stalls_) {
                if (stall.at >= nextCallback_ && stall.at < next) next += stall.seconds;
            }
            nextCallback_ = next;
        }
    }

    std::string Description() const override {
        return "driver simulated, 44100 Hz, 2 channels, f32, " + std::to_string(bufferFrames_) + "-frame buffer";
    }

    // The frame of the device's output stream (block k holds frames k x buffer on) that its
    // speaker plays at `seconds`: block k plays from callback k + 1 on, at the device's rate,
    // and the speaker stands at its end through a stall.
    double SpeakerFrame(double seconds) const {
        if (callbackTimes_.empty() || seconds < callbackTimes_.front()) return -1;
        const auto after = std::upper_bound(callbackTimes_.begin(), callbackTimes_.end(), seconds);
        const std::size_t k = static_cast<std::size_t>(after - callbackTimes_.begin()) - 1;  // latest callback
        double played = (seconds - callbackTimes_[k]) * platform::audio::kMixerSampleRate * rate_;
        played = std::min(played, static_cast<double>(bufferFrames_));  // a stall: the speaker stands
        return (static_cast<double>(k) - 1.0) * bufferFrames_ + played;
    }
    // The frame of the sound the speaker played at `seconds`, or a negative number before it.
    double HeardFrame(double seconds) const {
        if (soundStartFrame_ < 0) return -1;
        return SpeakerFrame(seconds) - static_cast<double>(soundStartFrame_);
    }
    double HeardMs(double seconds) const { return HeardFrame(seconds) * 1000.0 / platform::audio::kMixerSampleRate; }
    std::int64_t Callbacks() const { return callbacks_; }

private:
    struct Stall {
        double at;
        double seconds;
    };
    double rate_;
    int bufferFrames_;
    double nextCallback_;
    std::vector<Stall> stalls_;
    std::vector<float> block_;
    std::vector<double> callbackTimes_;
    std::int64_t callbacks_ = 0;
    std::int64_t soundStartFrame_ = -1;
};

}  // namespace testing_support
