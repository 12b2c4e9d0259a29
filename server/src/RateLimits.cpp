/*
 * Counts requests per key and refuses the excess with a 429 that says how long to wait.
 * SharedRateLimiter counts fixed windows in a database table, LocalRateLimiter keeps token buckets
 * in memory under a mutex. For both, a limit of zero hits or less turns the check off.
 */
#include "server/RateLimits.h"

#include <algorithm>
#include <pqxx/pqxx>
#include <cmath>


#include "server/RequestError.h"

namespace server {
namespace {

constexpr std::size_t kMaxLocalKeys = 100000;

}  // namespace

void SharedRateLimiter::Hit(pqxx::connection& connection, std::string_view key, const RateLimit& limit) {
    if (limit.hits <= 0) return;
    // A statement of its own, outside the request's transaction: the counter row is locked only
    // for the moment of the increment.
    pqxx::nontransaction work(connection);
    // Windows start at multiples of their length: with 60 s at epoch 125 the row is the one for
    // 120 and 55 s are left. The increment comes before the comparison, so refused requests count
    // as well.
    const pqxx::row row = work.exec_params1(
        "INSERT INTO rate_windows (key, window_start, hits)"
        " VALUES ($1, to_timestamp(floor(extract(epoch FROM now()) / $2) * $2), 1)"
        " ON CONFLICT (key, window_start) DO UPDATE SET hits = rate_windows.hits + 1"
        " RETURNING hits, ceil(extract(epoch FROM window_start) + $2 - extract(epoch FROM now()))::integer",
        std::string(key), limit.windowSeconds);
    if (++hits_ % 1000 == 0) Prune(connection);
    if (row[0].as<int>() > limit.hits) {
        throw RequestError(429, "too many requests; try again in " + std::to_string(row[1].as<int>()) + " s",
                           std::max(1, row[1].as<int>()));
    }
}

void SharedRateLimiter::Prune(pqxx::connection& connection) {
    pqxx::nontransaction work(connection);
    work.exec("DELETE FROM rate_windows WHERE window_start < now() - interval '1 hour'");
}

void LocalRateLimiter::Hit(std::string_view key) {
    if (limit_.hits <= 0) return;
    const auto now = std::chrono::steady_clock::now();
    const double perSecond = static_cast<double>(limit_.hits) / limit_.windowSeconds;
    std::lock_guard lock(mutex_);
    // Bounds the memory; emptying the map gives every key a full bucket again.
    if (buckets_.size() > kMaxLocalKeys) buckets_.clear();
    auto [it, added] = buckets_.try_emplace(std::string(key), Bucket{static_cast<double>(limit_.hits), now});
    Bucket& bucket = it->second;
    if (!added) {
        const double elapsed = std::chrono::duration<double>(now - bucket.refilled).count();
        // Capped at the limit, so a long pause saves up no more than one window's hits.
        bucket.tokens = std::min<double>(limit_.hits, bucket.tokens + elapsed * perSecond);
        bucket.refilled = now;
    }
    if (bucket.tokens < 1.0) {
        // At 30 hits per 60 s, 0.5 tokens return each second; with 0.2 left the wait is 0.8 / 0.5,
        // rounded up to 2 s.
        const int wait = static_cast<int>(std::ceil((1.0 - bucket.tokens) / perSecond));
        throw RequestError(429, "too many requests; try again in " + std::to_string(wait) + " s", std::max(1, wait));
    }
    bucket.tokens -= 1.0;
}

}  // namespace server
