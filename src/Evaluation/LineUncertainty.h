#pragma once

#include <vector>

#include "Common/Point3D.h"
#include "Evaluation/LineWeights.h"

namespace kyr5 {

// Standard uncertainties of a reference line Y = a*X + b: of the slope a (Y unit per X
// unit), of the offset b (the line's value at X = 0) and their covariance.
struct TLineUncertainty {
    bool Valid = false;
    double Slope = 0.0;
    double Offset = 0.0;
    double Covariance = 0.0;
    // Degrees of freedom of the standard deviation the uncertainties rest on (0: given).
    int DegreesOfFreedom = 0;

    // Of the line's value at X: u^2 = u(b)^2 + X^2 u(a)^2 + 2 X cov(a, b).
    double AtPosition(double X) const;
    // Of the slope angle arctan(a) in radians.
    double SlopeAngle(double a) const { return Slope / (1.0 + a * a); }
};

// Propagates uncorrelated uncertainties of the Y values (one per point, same order as the
// weights) through a line's weights. Invalid when the weights are empty.
TLineUncertainty PropagateLine(const TLineWeights& Weights, const std::vector<double>& uY);

// The same with one uncertainty for every Y value.
TLineUncertainty PropagateLine(const TLineWeights& Weights, double uY);

// The textbook least-squares line: the Y values' standard deviation estimated from the
// residuals with n - 2 degrees of freedom, s^2 = sum e_i^2 / (n - 2), then
// u(a)^2 = s^2 / Sxx, u(b)^2 = s^2 (1/n + mean(x)^2 / Sxx), cov = -mean(x) s^2 / Sxx.
// Invalid for fewer than three points or positions that do not spread.
TLineUncertainty LeastSquaresLineUncertainty(const std::vector<TDPoint3D>& Points);

} // namespace kyr5
