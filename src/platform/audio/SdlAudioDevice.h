#pragma once

#include <SDL_audio.h>

#include <functional>
#include <string>
#include <string_view>

namespace platform::audio {

class MixerBridge;

// Receives one line of text per problem worth telling the player's log about.
using WarningSink = std::function<void(std::string_view)>;

// The real output: the default SDL audio device at 44100 Hz stereo, float samples, with the
// shortest buffer it runs (256 frames where it can), whose callback renders the bridge's copy
// of the mixer on SDL's audio thread.
class SdlAudioDevice {
public:
    explicit SdlAudioDevice(MixerBridge& bridge);
    ~SdlAudioDevice();
    SdlAudioDevice(const SdlAudioDevice&) = delete;
    SdlAudioDevice& operator=(const SdlAudioDevice&) = delete;

    // Frame loop. Starts SDL's audio subsystem if needed, opens the device and starts it
    // playing. On failure says why in one line to `warn` and returns false.
    bool Open(const WarningSink& warn);
    // Frame loop. Stops the callback (it has returned once this returns) and closes the device.
    void Close();
    bool IsOpen() const { return device_ != 0; }
    // What the open device gave: "driver pulseaudio, 44100 Hz, 2 channels, f32, 256-frame buffer";
    // empty when closed.
    const std::string& Description() const { return description_; }
    // The frames per callback the device runs at (256 where it allows); 0 when closed.
    int BufferFrames() const { return bufferFrames_; }
    // Whether the callbacks' stamps are instants of the engine's clock: only when it is the
    // real clock (a manual clock's time has nothing to do with when the device plays).
    bool StampsOnEngineClock() const { return stampsOnEngineClock_; }

private:
    static void SDLCALL Callback(void* user, Uint8* stream, int bytes);

    MixerBridge& bridge_;
    SDL_AudioDeviceID device_ = 0;
    bool startedSubsystem_ = false;
    std::string description_;
    int bufferFrames_ = 0;
    // Engine clock seconds minus steady-clock seconds, taken when the device opened.
    double engineClockOffsetSeconds_ = 0.0;
    bool stampsOnEngineClock_ = false;
};

}  // namespace platform::audio
