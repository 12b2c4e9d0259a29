#include "platform/audio/AudioDecode.h"
#include "platform/audio/Decoders.h"
#include "platform/audio/PcmConverter.h"

#include <SDL_audio.h>
#include <SDL_error.h>
#include <SDL_rwops.h>

#include <memory>

namespace platform::audio::detail {

// SDL's WAV reader knows every PCM, float and ADPCM variant a tool is likely to write, and it
// works without SDL_Init; its error text is per thread, so decoding in parallel is safe.
void DecodeWav(std::span<const std::byte> bytes, const std::string& label, AudioClip& clip) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        throw AudioDecodeError("audio file '" + label + "': " + SDL_GetError());
    }
    SDL_AudioSpec wavFormat{};
    Uint8* raw = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_RW(rw, 1, &wavFormat, &raw, &length) == nullptr) {
        throw AudioDecodeError("audio file '" + label + "': not a readable WAV file: " +
                               SDL_GetError());
    }
    const std::unique_ptr<Uint8, decltype(&SDL_FreeWAV)> pcm(raw, &SDL_FreeWAV);

    PcmConverter converter(wavFormat.format, wavFormat.channels, wavFormat.freq, label);
    const int frameBytes = SDL_AUDIO_BITSIZE(wavFormat.format) / 8 * wavFormat.channels;
    converter.ExpectFrames(length / frameBytes);
    converter.Put(pcm.get(), length);
    clip.channels = converter.OutputChannels();
    clip.samples = converter.Finish();
}

}  // namespace platform::audio::detail
