#include "platform/audio/SdlAudioDevice.h"

#include "platform/audio/AudioFormat.h"
#include "platform/audio/MixerBridge.h"

#include <SDL.h>

#include <array>
#include <chrono>
#include <span>
#include <string>

#include "platform/Clock.h"

namespace platform::audio {
namespace {

// 256 frames is about 6 ms, so a tap's sound lands with the tap. A device that cannot run
// that short is asked for the next larger sizes in turn.
constexpr std::array<Uint16, 4> kBufferFrames{256, 512, 1024, 2048};

double SteadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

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
    wanted.callback = &SdlAudioDevice::Callback;
    wanted.userdata = this;
    // Only the buffer size may change: SDL converts to whatever the hardware wants, so the
    // callback always sees the mixer's own format, in blocks of the size the device runs at.
    SDL_AudioSpec obtained{};
    // Set before the audio thread exists, which reads them in every callback.
    stampsOnEngineClock_ = dynamic_cast<const RealClock*>(&CurrentClock()) != nullptr;
    engineClockOffsetSeconds_ = CurrentClock().NowSeconds() - SteadySeconds();
    for (const Uint16 frames : kBufferFrames) {
        wanted.samples = frames;
        device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
        if (device_ != 0) break;
    }
    if (device_ == 0) {
        const bool result = fail("cannot open the audio device");
        if (startedSubsystem_) {
            SDL_QuitSubSystem(SDL_INIT_AUDIO);
            startedSubsystem_ = false;
        }
        return result;
    }
    bufferFrames_ = obtained.samples;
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
    bufferFrames_ = 0;
    if (startedSubsystem_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        startedSubsystem_ = false;
    }
}

void SDLCALL SdlAudioDevice::Callback(void* user, Uint8* stream, int bytes) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    const std::span<float> out(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
    // SDL asks for a block when the one before it starts to play, so at this instant the
    // speaker is one buffer ahead of the block's first frame. SDL 2 does not tell the driver's
    // own latency beyond that; the audio offset setting is there for it.
    RenderMoment moment;
    moment.stamped = self->stampsOnEngineClock_;
    moment.atSeconds = SteadySeconds() + self->engineClockOffsetSeconds_;
    moment.queuedFrames = self->bufferFrames_;
    self->bridge_.Render(out, moment);
}

}  // namespace platform::audio
