#pragma once

#include <array>
#include <utility>

namespace kyr5 {

// The NIST StRD "Norris" line: its 36 (x, y) observations and certified values.
struct TNorrisReference {
    std::array<std::pair<double, double>, 36> Points; // (x, y)
    double B0;                                        // intercept
    double B1;                                        // slope
    double ResidualSd;                                // residual standard deviation
};

const TNorrisReference& NorrisReference();

} // namespace kyr5
