#include "platform/audio/SdlAudioDevice.h"

#include "platform/audio/AudioFormat.h"
#include "platform/audio/MixerBridge.h"

#include <SDL.h>

#include <span>
#include <string>

namespace platform::audio {
namespace {

// 512 frames is about 12 ms: short enough that a tap's sound lands with the tap, long enough
// that a busy frame loop does not starve the callback.
constexpr Uint16 kBufferFrames = 512;

}  // namespace

SdlAudioDevice::SdlAudioDevice(MixerBridge& bridge) : bridge_(bridge) {}

SdlAudioDevice::~SdlAudioDevice() {
    Close();
}

bool SdlAudioDevice::Open(const WarningSink& warn) {
    if (IsOpen()) {
        return true;
    }
    const auto fail = [&](const std::string& what) {
        if (warn) {
            warn("audio: " + what + ": " + SDL_GetError() + "; playing without sound");
        }
        return false;
    };
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            return fail("cannot start SDL audio");
        }
        startedSubsystem_ = true;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = kMixerSampleRate;
    wanted.format = AUDIO_F32SYS;
    wanted.channels = kMixerChannels;
    wanted.samples = kBufferFrames;
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = this;
    // No allowed changes: SDL converts to whatever the hardware wants, so the callback always
    // sees the mixer's own format.
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, 0);
    if (device_ == 0) {
        const bool result = fail("cannot open the audio device");
        if (startedSubsystem_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            startedSubsystem_ = false;
        }
        return result;
    }
    const char* driver = SDL_GetCurrentAudioDriver();
    description_ = std::string("driver ") + (driver ? driver : "unknown") + ", " + std::to_string(obtained.freq) +
                   " Hz, " + std::to_string(obtained.channels) + " channels, " +
                   (SDL_AUDIO_ISFLOAT(obtained.format) ? "f" : SDL_AUDIO_ISSIGNED(obtained.format) ? "s" : "u") +
                   std::to_string(SDL_AUDIO_BITSIZE(obtained.format)) + ", " + std::to_string(obtained.samples) +
                   "-frame buffer";
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SdlAudioDevice::Close() {
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    description_.clear();
    if (startedSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedSubsystem_ = false;
    }
}

void SDLCALL SdlAudioDevice::Callback(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    const std::span<float> out(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
    self->bridge_.Render(out);
}

}  // namespace platform::audio
