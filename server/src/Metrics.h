#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace server {

// What this API instance counted since it started, for Prometheus: requests per route and
// status class, and a latency histogram per route. Routes are the API's own names, never the
// request's path, so a scan of random paths cannot grow the set of series.
class Metrics {
public:
    static constexpr std::array<double, 12> kBucketSeconds{0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025,
                                                           0.05,   0.1,   0.25,   0.5,   1.0,  2.5};

    explicit Metrics(std::vector<std::string> routes);
    // `route` is an index into the routes given; `status` the HTTP status sent.
    void Record(std::size_t route, int status, double seconds);
    // The counters in Prometheus text format; `extra` is appended as it is (gauges read from
    // the database at scrape time).
    std::string Text(const std::string& extra) const;

private:
    struct Route {
        std::string name;
        std::array<std::atomic<std::uint64_t>, 5> byStatusClass{};  // 1xx..5xx
        std::array<std::atomic<std::uint64_t>, kBucketSeconds.size()> buckets{};
        std::atomic<std::uint64_t> count{0};
        std::atomic<std::uint64_t> microseconds{0};
    };
    std::vector<Route> routes_;
};

}  // namespace server
