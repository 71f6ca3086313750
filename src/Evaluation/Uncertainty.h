#pragma once

#include <cmath>

namespace kyr5 {

// Every uncertainty shown is expanded with this coverage factor: about 95 % coverage for a
// normally distributed result with enough degrees of freedom.
inline constexpr double kCoverageFactor = 2.0;

// The expanded uncertainty U = k * u of a standard uncertainty u.
inline double ExpandedUncertainty(double StandardUncertainty) {
    return kCoverageFactor * StandardUncertainty;
}

// The half-width U of the interval value ± U that holds the true value with the probability
// of ± k u about an unbiased normal result (95.45 % for k = 2), when the value is normally
// distributed about truth + Bias with standard deviation Spread: the U that solves
// Phi((U - Bias) / Spread) - Phi((-U - Bias) / Spread) = erf(k / sqrt 2). With no bias it
// is k * Spread; a bias large against the spread adds to it in full, less the part of
// the spread's one-sided tail that no longer counts.
double BiasedExpandedUncertainty(double Bias, double Spread);

// First-order uncertainty of the length sqrt(x^2 + y^2) of two uncorrelated components. At
// the origin the first-order term vanishes; the root mean square of the two component
// uncertainties stands in there, so the result never claims zero uncertainty.
inline double MagnitudeUncertainty(double X, double uX, double Y, double uY) {
    const double Length = std::hypot(X, Y);
    const double AtOrigin = std::sqrt((uX * uX + uY * uY) / 2.0);
    if (!(Length > 0.0))
        return AtOrigin;
    const double FirstOrder = std::hypot(X * uX, Y * uY) / Length;
    return std::isfinite(FirstOrder) ? FirstOrder : AtOrigin;
}

} // namespace kyr5
