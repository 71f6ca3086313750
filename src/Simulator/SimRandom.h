#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

namespace kyr5 {

// Counter-based random numbers: a value is a pure function of (seed, stream, index), so the
// simulated machine gives the same reading at the same moment however often, and in whatever
// order, it is sampled. SplitMix64's finaliser does the mixing.
class TSimRandom {
public:
    static std::uint64_t Mix(std::uint64_t value) {
        value += 0x9E3779B97F4A7C15ULL;
        value = (value ^ (value >> 30)) * 0xBF58476D1CE4E5B9ULL;
        value = (value ^ (value >> 27)) * 0x94D049BB133111EBULL;
        return value ^ (value >> 31);
    }

    static std::uint64_t Bits(std::uint64_t seed, std::uint64_t stream, std::uint64_t index) {
        return Mix(Mix(seed ^ Mix(stream)) ^ index);
    }

    // Uniform in [0, 1).
    static double Uniform(std::uint64_t seed, std::uint64_t stream, std::uint64_t index) {
        return static_cast<double>(Bits(seed, stream, index) >> 11) * 0x1.0p-53;
    }

    // Standard normal (Box-Muller over two independent uniforms).
    static double Gaussian(std::uint64_t seed, std::uint64_t stream, std::uint64_t index) {
        const double u1 = 1.0 - Uniform(seed, stream, 2 * index);
        const double u2 = Uniform(seed, stream, 2 * index + 1);
        return std::sqrt(-2.0 * std::log(u1)) * std::cos(2.0 * std::numbers::pi * u2);
    }
};

// A sequential generator for decisions taken in order (fault injection on a byte stream).
class TSimRng {
public:
    explicit TSimRng(std::uint64_t seed = 0) : FState(seed) {}
    std::uint64_t Next() {
        FState += 0x9E3779B97F4A7C15ULL;
        return TSimRandom::Mix(FState);
    }
    double Uniform() { return static_cast<double>(Next() >> 11) * 0x1.0p-53; }

private:
    std::uint64_t FState;
};

} // namespace kyr5
