/*
 * Counts answered requests per route and renders the counts as Prometheus text. The constructor
 * fixes the routes; afterwards Record changes only atomic counters, so request threads and a
 * scrape through Text need no lock, though a scrape may catch a request half counted.
 */
#include "server/Metrics.h"

#include <cstdio>

namespace server {

// The vector gets its final size here because the atomics in Route can be neither copied nor
// moved, so it could not grow later.
Metrics::Metrics(std::vector<std::string> routes) : routes_(routes.size()) {
    for (std::size_t i = 0; i < routes.size(); ++i) routes_[i].name = std::move(routes[i]);
}

void Metrics::Record(std::size_t route, int status, double seconds) {
    if (route >= routes_.size()) return;
    Route& r = routes_[route];
    // 404 / 100 - 1 gives 3, the 4xx slot; a status outside 100 to 599 lands in no class but still
    // counts in the histogram.
    const int statusClass = status / 100 - 1;
    if (statusClass >= 0 && statusClass < 5) r.byStatusClass[static_cast<std::size_t>(statusClass)]++;
    // Buckets are cumulative, as Prometheus expects: 0.003 s raises the nine bounds from 0.005 up,
    // and 3 s raises none and shows only in +Inf.
    for (std::size_t b = 0; b < kBucketSeconds.size(); ++b) {
        if (seconds <= kBucketSeconds[b]) r.buckets[b]++;
    }
    r.count++;
    r.microseconds += static_cast<std::uint64_t>(seconds * 1e6);
}

std::string Metrics::Text(const std::string& extra) const {
    std::string out;
    char line[256];
    out += "# HELP beatduel_http_requests_total Requests answered, by route and status class.\n";
    out += "# TYPE beatduel_http_requests_total counter\n";
    for (const Route& r : routes_) {
        for (std::size_t c = 0; c < r.byStatusClass.size(); ++c) {
            std::snprintf(line, sizeof line, "beatduel_http_requests_total{route=\"%s\",status=\"%zuxx\"} %llu\n",
                          r.name.c_str(), c + 1, static_cast<unsigned long long>(r.byStatusClass[c].load()));
            out += line;
        }
    }
    out += "# HELP beatduel_http_request_seconds Time from a request's arrival to its answer.\n";
    out += "# TYPE beatduel_http_request_seconds histogram\n";
    for (const Route& r : routes_) {
        for (std::size_t b = 0; b < kBucketSeconds.size(); ++b) {
            std::snprintf(line, sizeof line, "beatduel_http_request_seconds_bucket{route=\"%s\",le=\"%g\"} %llu\n",
                          r.name.c_str(), kBucketSeconds[b], static_cast<unsigned long long>(r.buckets[b].load()));
            out += line;
        }
        // Read once, so the +Inf bucket and the _count line agree even while requests are being
        // recorded.
        const auto count = static_cast<unsigned long long>(r.count.load());
        std::snprintf(line, sizeof line,
                      "beatduel_http_request_seconds_bucket{route=\"%s\",le=\"+Inf\"} %llu\n"
                      "beatduel_http_request_seconds_sum{route=\"%s\"} %.6f\n"
                      "beatduel_http_request_seconds_count{route=\"%s\"} %llu\n",
                      r.name.c_str(), count, r.name.c_str(), static_cast<double>(r.microseconds.load()) / 1e6,
                      r.name.c_str(), count);
        out += line;
    }
    return out + extra;
}

}  // namespace server
