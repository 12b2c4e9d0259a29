/*
 * Hashes bytes through libcrypto's EVP interface, as raw digest or hex text. Construction starts
 * the digest, Add feeds it any number of pieces, and Finish ends it. The free functions run that
 * sequence over a string, or over a file read in 64 KiB chunks.
 */
#include "platform/Sha256.h"

#include <openssl/evp.h>

#include <cstdio>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/RegularFile.h"

namespace platform {

struct Sha256::Context {
    EVP_MD_CTX* md = nullptr;
    // Freeing null does nothing, so this also holds when the allocation failed.
    ~Context() { EVP_MD_CTX_free(md); }
};

Sha256::Sha256() : context_(std::make_unique<Context>()) {
    context_->md = EVP_MD_CTX_new();
    // A throw here leaks nothing: context_ is already built, and its destructor frees md.
    if (!context_->md || EVP_DigestInit_ex(context_->md, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available from libcrypto");
}

// Defaulted here because unique_ptr can only delete Context where the type is complete.
Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::Add(std::span<const std::byte> bytes) {
    if (!bytes.empty()) EVP_DigestUpdate(context_->md, bytes.data(), bytes.size());
}

void Sha256::Add(std::string_view text) { Add(std::as_bytes(std::span(text.data(), text.size()))); }

std::array<std::uint8_t, 32> Sha256::Finish() {
    std::array<std::uint8_t, 32> digest{};
    unsigned int size = 0;
    EVP_DigestFinal_ex(context_->md, digest.data(), &size);
    return digest;
}

std::string Sha256::FinishHex() {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    for (std::uint8_t byte : Finish()) {
        // High nibble first: 0x3c gives '3' (0x3c >> 4 is 3), then 'c' (0x3c & 15 is 12).
        hex += kHex[byte >> 4];
        hex += kHex[byte & 15];
    }
    return hex;
}

std::string Sha256Hex(std::string_view bytes) {
    Sha256 sha;
    sha.Add(bytes);
    return sha.FinishHex();
}

std::string Sha256FileHex(const std::filesystem::path& file) {
    // Any size, but only a regular file: a FIFO in an installed pack would never end.
    FileReadFailure failure;
    std::unique_ptr<std::FILE, decltype(&std::fclose)> in(
        OpenRegularFile(file, failure, std::numeric_limits<std::uintmax_t>::max()), &std::fclose);
    if (!in) throw std::runtime_error("cannot read " + file.string() + ": " + failure.reason);
    Sha256 hash;
    std::vector<char> chunk(1 << 16);
    for (std::size_t got; (got = std::fread(chunk.data(), 1, chunk.size(), in.get())) > 0;)
        hash.Add(std::as_bytes(std::span(chunk.data(), got)));
    // fread returns 0 at the end and on an error alike; without this check a partly read file
    // would yield a digest.
    if (std::ferror(in.get())) throw std::runtime_error("reading " + file.string() + " failed");
    return hash.FinishHex();
}

}  // namespace platform
