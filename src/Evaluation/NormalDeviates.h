#pragma once

#include <cstdint>
#include <random>

namespace kyr5 {

// Standard normal deviates from a seeded generator, the same sequence for the same seed on
// every platform: the 64-bit Mersenne Twister, whose output the C++ standard fixes, and
// Marsaglia's polar method (the library's normal distribution may differ between
// implementations). Deviates come in pairs; the second of a pair is kept for the next call.
class TNormalDeviates {
public:
    explicit TNormalDeviates(std::uint64_t Seed) : FEngine(Seed) {}

    double Next();

private:
    double Uniform(); // in (-1, 1)

    std::mt19937_64 FEngine;
    double FSpare = 0.0;
    bool FHasSpare = false;
};

// A seed that depends on every bit of the given values (FNV-1a over their representations),
// so the same data always draw the same deviates.
class TSeedHash {
public:
    void Add(double Value);
    void Add(std::uint64_t Value);
    std::uint64_t Seed() const { return FHash; }

private:
    std::uint64_t FHash = 14695981039346656037ull;
};

} // namespace kyr5
