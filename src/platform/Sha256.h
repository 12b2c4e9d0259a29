#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace platform {

// SHA-256 through OpenSSL's libcrypto, fed in pieces; used to check pack files against their
// manifest.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;
    void Add(std::span<const std::byte> bytes);
    void Add(std::string_view text);
    // Ends the digest; the object must not be fed afterwards.
    std::array<std::uint8_t, 32> Finish();
    // Finish() as 64 lower-case hex digits.
    std::string FinishHex();

private:
    struct Context;
    std::unique_ptr<Context> context_;
};

std::string Sha256Hex(std::string_view bytes);
// The digest of a whole file; throws std::runtime_error naming it when it cannot be read.
std::string Sha256FileHex(const std::filesystem::path& file);

}  // namespace platform
