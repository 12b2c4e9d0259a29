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
// to: HeardFrame(t) counts the frames of sound (the music, in the tests, which is never silent)
// the speaker had played at engine instant t, so a pause, which plays silence, does not count.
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
            ++callbacks_;
            // Sound starts, stops and resumes at the start of a block (where the mixer takes
            // edits over) and may end inside one, so each block's sound comes first in it.
            std::int64_t sound = 0;
            for (std::size_t i = 0; i < block_.size(); i += 2) sound += block_[i] != 0.0f ? 1 : 0;
            soundInBlock_.push_back(sound);
            soundBefore_.push_back(soundBefore_.empty() ? 0 : soundBefore_.back() + soundInBlock_[soundInBlock_.size() - 2]);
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
    // The frames of sound the speaker had played at `seconds`.
    double HeardFrame(double seconds) const {
        const double frame = SpeakerFrame(seconds);
        if (frame < 0) return 0;
        const auto block = static_cast<std::size_t>(frame / bufferFrames_);
        if (block >= soundBefore_.size()) return 0;
        const double into = frame - static_cast<double>(block) * bufferFrames_;
        return static_cast<double>(soundBefore_[block]) + std::min(into, static_cast<double>(soundInBlock_[block]));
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
    std::vector<std::int64_t> soundInBlock_;  // per block rendered
    std::vector<std::int64_t> soundBefore_;   // in the blocks before it
};

}  // namespace testing_support
