#pragma once

// A small seeded generator whose sequence is the same on every compiler and library, unlike the
// standard distributions: the demo content must come out byte for byte the same everywhere.

#include <cstdint>
#include <initializer_list>

namespace contentgen {

class Rng {
public:
    explicit Rng(std::uint64_t seed) : state_(seed * 0x9E3779B97F4A7C15ull + 0x632BE59BD9B4E019ull) {}

    // splitmix64
    std::uint64_t Next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        return z ^ (z >> 31);
    }
    // Uniform in [0, n); n must be positive.
    int Below(int n) { return static_cast<int>(Next() % static_cast<std::uint64_t>(n)); }
    // Uniform in [0, 1).
    double Unit() { return static_cast<double>(Next() >> 11) * (1.0 / 9007199254740992.0); }
    bool Chance(double probability) { return Unit() < probability; }
    // An index drawn with the given relative weights.
    int Weighted(std::initializer_list<double> weights) {
        double total = 0;
        for (double w : weights) total += w;
        double pick = Unit() * total;
        int index = 0;
        for (double w : weights) {
            if (pick < w) return index;
            pick -= w;
            ++index;
        }
        return index - 1;
    }

private:
    std::uint64_t state_;
};

}  // namespace contentgen
