#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace platform::audio::detail {

// Each returns interleaved stereo samples at the mixer rate, or throws AudioDecodeError whose
// message names `label`.
std::vector<std::int16_t> DecodeWav(std::span<const std::byte> bytes, const std::string& label);
std::vector<std::int16_t> DecodeVorbis(std::span<const std::byte> bytes, const std::string& label);

}  // namespace platform::audio::detail
