#pragma once

#include <string>
#include <string_view>

namespace server {

// How much work one password hash costs. Interactive is libsodium's choice for logins (64 MiB,
// a few tens of milliseconds); Moderate costs four times that.
enum class PasswordCost { Interactive, Moderate };

// Argon2id through libsodium. Hashing is limited to as many at once as the machine has cores,
// so a burst of logins cannot claim 64 MiB per request thread.
class Passwords {
public:
    explicit Passwords(PasswordCost cost = PasswordCost::Interactive);

    // The encoded hash (algorithm, cost, salt and digest); throws std::runtime_error when the
    // machine cannot give the memory.
    std::string Hash(std::string_view password) const;
    bool Verify(const std::string& encodedHash, std::string_view password) const;
    // Spends what a Verify spends, for a name with no account, so the answer's time does not
    // tell which names exist.
    void VerifyNothing(std::string_view password) const;

private:
    unsigned long long opsLimit_;
    std::size_t memLimit_;
    std::string decoyHash_;
};

}  // namespace server
