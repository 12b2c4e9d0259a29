/*
 * Hashes and checks passwords with libsodium while a process-wide count of free slots bounds how
 * many run at once. Hash and Verify each take a slot for their duration and block while none is
 * free; VerifyNothing goes through Verify with a hash made in the constructor.
 */
#include "server/Passwords.h"

#include <sodium.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

#include "server/Sodium.h"

namespace server {
namespace {

// Hashes in flight, across every Passwords of the process.
class HashSlots {
public:
    // hardware_concurrency may return 0 when the count is unknown; without the floor of one, the
    // first Take would wait forever.
    HashSlots() : free_(std::max(1u, std::thread::hardware_concurrency())) {}
    void Take() {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [this] { return free_ > 0; });
        --free_;
    }
    void Give() {
        std::lock_guard lock(mutex_);
        ++free_;
        freed_.notify_one();
    }

private:
    unsigned free_;
    std::mutex mutex_;
    std::condition_variable freed_;
};

HashSlots& Slots() {
    static HashSlots slots;
    return slots;
}

// Gives the slot back on a throw too. A thread must not hold two: with a single slot, its second
// Take would never return.
struct SlotHeld {
    SlotHeld() { Slots().Take(); }
    ~SlotHeld() { Slots().Give(); }
};

}  // namespace

Passwords::Passwords(PasswordCost cost)
    : opsLimit_(cost == PasswordCost::Moderate ? crypto_pwhash_OPSLIMIT_MODERATE : crypto_pwhash_OPSLIMIT_INTERACTIVE),
      memLimit_(cost == PasswordCost::Moderate ? crypto_pwhash_MEMLIMIT_MODERATE : crypto_pwhash_MEMLIMIT_INTERACTIVE) {
    EnsureSodium();
    unsigned char random[32];
    randombytes_buf(random, sizeof random);
    decoyHash_ = Hash(std::string_view(reinterpret_cast<const char*>(random), sizeof random));
}

std::string Passwords::Hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    SlotHeld slot;
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), opsLimit_, memLimit_,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        throw std::runtime_error("not enough memory to hash a password");
    return out;
}

bool Passwords::Verify(const std::string& encodedHash, std::string_view password) const {
    SlotHeld slot;
    // The cost is read from the encoded hash, so hashes made at another PasswordCost still verify.
    return crypto_pwhash_str_verify(encodedHash.c_str(), password.data(), password.size()) == 0;
}

void Passwords::VerifyNothing(std::string_view password) const { (void)Verify(decoyHash_, password); }

}  // namespace server
