/*
 * Wraps libsodium for random tokens, base64, SHA-256 and byte comparison. The token and base64
 * functions start the library through EnsureSodium before they use it.
 */
#include "server/Sodium.h"

#include <sodium.h>

#include <stdexcept>

namespace server {

void EnsureSodium() {
    // The static is set once, even with several threads calling; a failed start is remembered and
    // throws on each call. sodium_init returns 1 when already started, hence >= 0.
    static const bool ready = sodium_init() >= 0;
    if (!ready) throw std::runtime_error("libsodium could not start");
}

std::string RandomToken(std::size_t bytes) {
    EnsureSodium();
    std::vector<unsigned char> random(bytes);
    randombytes_buf(random.data(), random.size());
    // The encoded length counts the terminating zero: 32 bytes give 44, cut to 43 characters
    // below.
    std::string out(sodium_base64_ENCODED_LEN(bytes, sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
    sodium_bin2base64(out.data(), out.size(), random.data(), random.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
    sodium_memzero(random.data(), random.size());
    out.resize(out.find('\0'));
    return out;
}

std::string ToBase64(const std::vector<std::uint8_t>& bytes) {
    EnsureSodium();
    std::string out(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(out.data(), out.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    out.resize(out.find('\0'));
    return out;
}

std::optional<std::vector<std::uint8_t>> FromBase64(std::string_view text, std::size_t maxBytes) {
    EnsureSodium();
    // Refuses oversized text before allocating. The slack of 3 allows for padding: with maxBytes
    // 10, 16 characters estimate 12 and pass, and the exact length is tested after decoding.
    if (text.size() / 4 * 3 > maxBytes + 3) return std::nullopt;
    std::vector<std::uint8_t> out(text.size() / 4 * 3 + 3);
    std::size_t length = 0;
    const char* end = nullptr;
    // Given an end pointer, libsodium stops at a foreign character instead of failing, so end must
    // have reached the end of the text.
    if (sodium_base642bin(out.data(), out.size(), text.data(), text.size(), nullptr, &length, &end,
                          sodium_base64_VARIANT_ORIGINAL) != 0 ||
        end != text.data() + text.size() || length > maxBytes)
        return std::nullopt;
    out.resize(length);
    return out;
}

std::string Sha256Raw(std::string_view bytes) {
    unsigned char digest[crypto_hash_sha256_BYTES];
    crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return std::string(reinterpret_cast<const char*>(digest), sizeof digest);
}

bool ConstantTimeEqual(std::string_view a, std::string_view b) {
    // Lengths first: sodium_memcmp reads a.size() bytes from both.
    return a.size() == b.size() && sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace server
