#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// SHA-256, fed in pieces; used to check pack files against their manifest.
class Sha256 {
public:
    Sha256();
    void Add(std::span<const std::byte> bytes);
    void Add(std::string_view text);
    // Ends the digest; the object must not be fed afterwards.
    std::array<std::uint8_t, 32> Finish();
    // Finish() as 64 lower-case hex digits.
    std::string FinishHex();

private:
    void Block(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_;
    std::array<std::uint8_t, 64> buffer_{};
    std::size_t buffered_ = 0;
    std::uint64_t totalBytes_ = 0;
};

std::string Sha256Hex(std::string_view bytes);
// The digest of a whole file; throws std::runtime_error naming it when it cannot be read.
std::string Sha256FileHex(const std::filesystem::path& file);

}  // namespace platform
