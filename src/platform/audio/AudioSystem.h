#pragma once

#include "platform/audio/ClockDrivenOutput.h"
#include "platform/audio/FrameLoopDevice.h"
#include "platform/audio/Mixer.h"
#include "platform/audio/MixerBridge.h"
#include "platform/audio/SdlAudioDevice.h"

namespace platform::audio {

enum class AudioMode {
    Device,  // real sound on the SDL audio device; positions follow the samples it consumed
    Clock,   // headless: no sound, positions follow the frame time given to AdvanceFrame
};

// The engine's one audio object: the frame loop's Mixer plus the output that drives it. The
// engine opens it once with the backend it chose, hands GetMixer() to the audio source
// components, and calls AdvanceFrame once per frame after the per-frame updates, so that all of
// a frame's audio edits take effect together. AudioSourceCores made on its mixer must be
// released before it goes; AudioSource components let go of it by themselves.
class AudioSystem {
public:
    // `warn` receives the one line written when the device cannot be opened; without it the line
    // goes to std::cerr.
    explicit AudioSystem(WarningSink warn = {});
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // Frame loop. Device falls back to Clock (after one warning) when no device can be opened.
    // Returns the mode in use. Until Open the system runs in Clock mode.
    AudioMode Open(AudioMode requested);
    // Frame loop. Device mode on `device`, which the frame loop drives (see FrameLoopDevice);
    // it must outlive the system or its Close. Closes the SDL device if one is open.
    AudioMode OpenOn(FrameLoopDevice& device);
    // Frame loop. Closes the device, if any, keeping every position; Clock mode from then on.
    void Close();

    // Frame loop, once per frame with the frame time. Clock mode advances the mixer by exactly
    // that time; Device mode ignores it and exchanges state with the audio thread, so there the
    // positions read during a frame are those the device had reached when that frame began.
    void AdvanceFrame(double frameSeconds);

    // The system that audio source components play through: the one whose Open ran last, until
    // it is destroyed; nullptr before any. Frame loop only.
    static AudioSystem* Current();

    AudioMode Mode() const { return mode_; }
    // The device's driver and the format and buffer it gave, or empty in Clock mode.
    const std::string& DeviceDescription() const { return description_; }
    // Whether Heard can answer: a device plays, and its callbacks are timed on the engine
    // clock (the SDL device under the real clock, or a frame-loop device).
    bool TellsHeardPositions() const;
    // Frame loop: where the device had got to in the source's own clip at its latest callback
    // before this frame's exchange; see MixerBridge::Heard. Empty unless TellsHeardPositions.
    std::optional<HeardPosition> Heard(SourceId id) const;
    Mixer& GetMixer() { return mixer_; }
    const ClockDrivenOutput& Clock() const { return clock_; }

private:
    WarningSink warn_;
    Mixer mixer_;
    MixerBridge bridge_;
    SdlAudioDevice device_{bridge_};  // declared after the bridge: closes before it goes
    ClockDrivenOutput clock_;
    FrameLoopDevice* frameLoopDevice_ = nullptr;
    std::string description_;
    AudioMode mode_ = AudioMode::Clock;
};

namespace detail {
// Lets the audio source components that play through `system` go before its mixer does; they
// carry on through another system on their next use (defined with AudioSource).
void ReleaseSourcesOf(AudioSystem& system);
}  // namespace detail

}  // namespace platform::audio
