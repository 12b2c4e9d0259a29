#pragma once

#include "platform/audio/AudioClip.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace audio_test {

using platform::audio::AudioClip;

// A clip whose left sample is its frame number and whose right sample is minus that, so a
// rendered buffer tells exactly which frames were played.
std::shared_ptr<const AudioClip> RampClip(int frames, int firstValue = 1);
// Every frame holds the same left and right value.
std::shared_ptr<const AudioClip> ConstantClip(int frames, std::int16_t left, std::int16_t right);

enum class WavEncoding { Unsigned8, Signed16, Float32 };

// A WAV file's bytes holding `samples` (interleaved, -1..1) in the given encoding.
std::vector<std::byte> WavBytes(const std::vector<float>& samples, int channels, int rate,
                                WavEncoding encoding);
// An Ogg Vorbis file's bytes made with libvorbisenc.
std::vector<std::byte> VorbisBytes(const std::vector<float>& samples, int channels, int rate);
void WriteFile(const std::filesystem::path& path, const std::vector<std::byte>& bytes);

// The samples the decoder gave before mono clips stayed mono: every file as interleaved stereo
// at the mixer rate, converted by SDL's audio stream. The reference a new decode is held to.
std::shared_ptr<const AudioClip> StereoReference(const std::vector<std::byte>& vorbis);
std::vector<std::byte> ReadFileBytes(const std::filesystem::path& path);

// Music-like test signal: two detuned tones and a little noise, different on each channel.
std::vector<float> Music(double seconds, int channels, int rate);

// A test tone: `seconds` of a sine of `hertz` at `amplitude` on every channel, interleaved.
std::vector<float> Tone(double seconds, int channels, int rate, double hertz, double amplitude);

}  // namespace audio_test
