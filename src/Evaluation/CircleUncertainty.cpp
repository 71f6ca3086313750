/*
 * Estimates the standard uncertainties of a fitted circle's centre and radius by linearising the
 * radial distances at the given centre. The loop sums the Jacobian outer products into a 3x3
 * normal matrix and adds up the squared residuals. Invert gives the matrix's inverse, and the
 * residual variance scales its diagonal.
 */
#include "Evaluation/CircleUncertainty.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace kyr5 {

namespace {

using TMatrix3 = std::array<std::array<double, 3>, 3>;

// The inverse of a symmetric 3x3 matrix by its adjugate; false when it is singular
// within the rounding of its entries.
bool Invert(const TMatrix3& M, TMatrix3& Inverse) {
    // Cofactors of the first row; Det expands along that row.
    const double c00 = M[1][1] * M[2][2] - M[1][2] * M[2][1];
    const double c01 = M[1][2] * M[2][0] - M[1][0] * M[2][2];
    const double c02 = M[1][0] * M[2][1] - M[1][1] * M[2][0];
    const double Det = M[0][0] * c00 + M[0][1] * c01 + M[0][2] * c02;
    const double Scale = std::fabs(M[0][0] * M[1][1] * M[2][2]);
    // A NaN Det also fails the first test, and an infinite one fails the second.
    if (!(std::fabs(Det) > 1e-12 * Scale) || !std::isfinite(Det))
        return false;
    Inverse[0] = {c00 / Det, (M[0][2] * M[2][1] - M[0][1] * M[2][2]) / Det,
                  (M[0][1] * M[1][2] - M[0][2] * M[1][1]) / Det};
    Inverse[1] = {c01 / Det, (M[0][0] * M[2][2] - M[0][2] * M[2][0]) / Det,
                  (M[0][2] * M[1][0] - M[0][0] * M[1][2]) / Det};
    Inverse[2] = {c02 / Det, (M[0][1] * M[2][0] - M[0][0] * M[2][1]) / Det,
                  (M[0][0] * M[1][1] - M[0][1] * M[1][0]) / Det};
    return true;
}

} // namespace

TCircleUncertainty CircleFitUncertainty(const std::vector<TDPoint3D>& Points, double XCenter,
                                        double YCenter, double Radius) {
    TCircleUncertainty Result;
    const std::size_t n = Points.size();
    // Three parameters need at least four points to leave a degree of freedom; otherwise every
    // field stays zero and Valid stays false.
    if (n < 4)
        return Result;
    TMatrix3 Normal{};
    double Squares = 0.0;
    for (const TDPoint3D& P : Points) {
        const double dx = P.X - XCenter;
        const double dy = P.Y - YCenter;
        const double r = std::hypot(dx, dy);
        if (!(r > 0.0))
            continue; // a point on the centre has no direction; it carries no information
        const std::array<double, 3> J = {-dx / r, -dy / r, -1.0};
        // Normal[2][2] counts the points used, and Normal[0][0] + Normal[1][1] equals that count
        // too, since (dx² + dy²) / r² is 1.
        for (int i = 0; i < 3; ++i)
            for (int j = 0; j < 3; ++j)
                Normal[i][j] += J[i] * J[j];
        Squares += (r - Radius) * (r - Radius);
    }
    TMatrix3 Inverse{};
    if (!Invert(Normal, Inverse))
        return Result;
    Result.DegreesOfFreedom = static_cast<int>(n) - 3;
    // With n = 4 there is one degree of freedom, so s2 equals Squares itself.
    const double s2 = Squares / Result.DegreesOfFreedom;
    Result.ResidualDeviation = std::sqrt(s2);
    // The max with 0 keeps a slightly negative diagonal from rounding out of the square root.
    Result.XCenter = std::sqrt(std::max(s2 * Inverse[0][0], 0.0));
    Result.YCenter = std::sqrt(std::max(s2 * Inverse[1][1], 0.0));
    Result.Radius = std::sqrt(std::max(s2 * Inverse[2][2], 0.0));
    Result.CovarianceXY = s2 * Inverse[0][1];
    Result.Valid = std::isfinite(Result.XCenter) && std::isfinite(Result.YCenter) &&
                   std::isfinite(Result.Radius);
    return Result;
}

} // namespace kyr5
