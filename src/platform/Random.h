#pragma once

#include <cstdint>
#include <random>

namespace platform {

// The process-wide uniform random source. Seeded from the system once; tests can reseed it
// to make a run repeatable.
class Random {
public:
    // Uniform in [min, max] for floats (both ends reachable in practice only at the bounds).
    static float Range(float min, float max);
    // Uniform in [min, max) for integers; returns min when max <= min.
    static int Range(int min, int max);
    // Uniform in [0, 1].
    static float Value();
    static void Seed(std::uint64_t seed);

private:
    static std::mt19937_64& Engine();
};

}  // namespace platform
