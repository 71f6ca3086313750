/*
 * Draws standard normal deviates in pairs by the polar method from the engine's uniform output,
 * and folds values byte by byte into an FNV-1a hash that serves as a seed.
 */
#include "Evaluation/NormalDeviates.h"

#include <bit>
#include <cmath>

namespace kyr5 {

double TNormalDeviates::Uniform() {
    // The top 53 bits as a fraction in [0, 1), mapped to [-1, 1).
    return static_cast<double>(FEngine() >> 11) * 0x1.0p-52 - 1.0;
}

double TNormalDeviates::Next() {
    if (FHasSpare) {
        FHasSpare = false;
        return FSpare;
    }
    double u = 0.0;
    double v = 0.0;
    double r = 0.0;
    do {
        u = Uniform();
        v = Uniform();
        r = u * u + v * v;
    } while (r >= 1.0 || r == 0.0);
    const double Factor = std::sqrt(-2.0 * std::log(r) / r);
    FSpare = v * Factor;
    FHasSpare = true;
    return u * Factor;
}

void TSeedHash::Add(std::uint64_t Value) {
    // The eight bytes are taken lowest first, so the seed depends on byte order as well as value.
    for (int i = 0; i < 8; ++i) {
        FHash ^= (Value >> (8 * i)) & 0xffu;
        FHash *= 1099511628211ull;
    }
}

void TSeedHash::Add(double Value) {
    Add(std::bit_cast<std::uint64_t>(Value));
}

} // namespace kyr5
