#pragma once

#include <vector>

#include "Common/Point3D.h"

namespace kyr5 {

// Standard uncertainties of a fitted circle's centre (X, Y) and radius.
struct TCircleUncertainty {
    bool Valid = false;
    double XCenter = 0.0;
    double YCenter = 0.0;
    double Radius = 0.0;
    double CovarianceXY = 0.0;
    double ResidualDeviation = 0.0; // s of the radial distances, n - 3 degrees of freedom
    int DegreesOfFreedom = 0;
};

// The covariance of the centre (a, b) and radius R of the circle fitted to Points (X, Y;
// Z ignored), from the geometric distances d_i = |P_i - (a, b)| - R: with the Jacobian rows
// J_i = (-(x_i - a) / r_i, -(y_i - b) / r_i, -1) and s^2 = sum d_i^2 / (n - 3), the
// covariance is s^2 (J^T J)^-1. The algebraic fits agree with the geometric one to first
// order in the scatter, so their results share this covariance. Invalid for fewer than
// four points or points that do not surround a centre (a singular J^T J).
TCircleUncertainty CircleFitUncertainty(const std::vector<TDPoint3D>& Points, double XCenter,
                                        double YCenter, double Radius);

} // namespace kyr5
