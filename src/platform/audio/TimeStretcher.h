#pragma once

#include <cstdint>
#include <memory>

namespace soundtouch {
class SoundTouch;
}

namespace platform::audio {

// Changes the tempo of interleaved stereo at the mixer's rate and keeps its pitch (SoundTouch's
// time-domain stretch). It is fed source frames and gives out stretched ones: at tempo t, about
// n / t frames come out for n in, the first of them from the first frame fed since Clear.
//
// SoundTouch grows its buffers on first use; Prepare runs it through the largest blocks at both
// ends of the tempo range and clears it, so after that Put, Receive, SetTempo and Clear do not
// allocate as long as a Put is at most kMaxPutFrames and a Receive at most kMaxReceiveFrames.
class TimeStretcher {
public:
    static constexpr std::int64_t kMaxPutFrames = 512;
    static constexpr std::int64_t kMaxReceiveFrames = 512;
    static constexpr double kMinTempo = 0.5;
    static constexpr double kMaxTempo = 2.0;

    TimeStretcher();
    ~TimeStretcher();
    TimeStretcher(const TimeStretcher&) = delete;
    TimeStretcher& operator=(const TimeStretcher&) = delete;

    // Allocates everything the stretcher will need; call where allocating is fine.
    void Prepare();
    // Clamped to kMinTempo..kMaxTempo; what is buffered plays on at the new tempo.
    void SetTempo(double tempo);
    double Tempo() const { return tempo_; }
    // Forgets everything fed and not yet received.
    void Clear();
    void Put(const float* interleaved, std::int64_t frames);
    // Frames ready to be received.
    std::int64_t Available() const;
    // Up to `frames` frames into `interleaved`; returns how many.
    std::int64_t Receive(float* interleaved, std::int64_t frames);

private:
    std::unique_ptr<soundtouch::SoundTouch> touch_;
    double tempo_ = 1.0;
};

}  // namespace platform::audio
