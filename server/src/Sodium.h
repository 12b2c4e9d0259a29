#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace server {

// Initialises libsodium once for the process; throws std::runtime_error when it cannot.
void EnsureSodium();

// `bytes` random bytes as URL-safe base64 without padding.
std::string RandomToken(std::size_t bytes);
// Standard base64 (with padding) of bytes, and back; nullopt for text that is not base64, or
// decodes to more than `maxBytes`.
std::string ToBase64(const std::vector<std::uint8_t>& bytes);
std::optional<std::vector<std::uint8_t>> FromBase64(std::string_view text, std::size_t maxBytes);
// The raw 32-byte SHA-256 of bytes.
std::string Sha256Raw(std::string_view bytes);
// Whether two equally long strings hold the same bytes, in time that depends only on the length.
bool ConstantTimeEqual(std::string_view a, std::string_view b);

}  // namespace server
