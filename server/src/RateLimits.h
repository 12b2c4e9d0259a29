#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include <pqxx/connection>

namespace server {

// How many requests of one kind a key (an address, an account) may make per window.
struct RateLimit {
    int hits = 0;  // 0: no limit
    int windowSeconds = 60;
};

// The limits that guard what costs or lasts: kept in PostgreSQL, so every API instance counts
// against the same windows. Throws RequestError(429) with the seconds left in the window.
class SharedRateLimiter {
public:
    void Hit(pqxx::connection& connection, std::string_view key, const RateLimit& limit);
    // Drops the windows that ended over an hour ago.
    static void Prune(pqxx::connection& connection);

private:
    std::atomic<std::uint64_t> hits_{0};
};

// The limit on reads, counted in this instance alone: a read costs too little to spend a
// database write on counting it. Behind a balancer each instance gives an address its own
// allowance; the reverse proxy's own limit holds the sum. Token bucket per key, memory bounded.
class LocalRateLimiter {
public:
    explicit LocalRateLimiter(RateLimit limit) : limit_(limit) {}
    void Hit(std::string_view key);

private:
    struct Bucket {
        double tokens = 0;
        std::chrono::steady_clock::time_point refilled;
    };
    RateLimit limit_;
    std::unordered_map<std::string, Bucket> buckets_;
    std::mutex mutex_;
};

}  // namespace server
