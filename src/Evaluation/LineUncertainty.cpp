/*
 * Turns the per-point weights of a reference line into standard uncertainties of its slope and
 * offset: since a and b are weighted sums of the Y values, their variances are the weight-squared
 * sums of the Y variances. LeastSquaresLineUncertainty estimates one Y deviation from the
 * residuals of the least-squares line and propagates it through the same weights.
 */
#include "Evaluation/LineUncertainty.h"

#include <algorithm>
#include <cmath>

namespace kyr5 {

double TLineUncertainty::AtPosition(double X) const {
    const double Variance = Offset * Offset + X * X * Slope * Slope + 2.0 * X * Covariance;
    // Rounding with a negative covariance can leave the variance slightly below zero; clamping
    // keeps sqrt from returning NaN.
    return std::sqrt(std::max(Variance, 0.0));
}

TLineUncertainty PropagateLine(const TLineWeights& Weights, const std::vector<double>& uY) {
    TLineUncertainty Result;
    // A size mismatch gives the default, invalid result.
    if (Weights.Empty() || uY.size() != Weights.Slope.size())
        return Result;
    double SlopeVariance = 0.0;
    double OffsetVariance = 0.0;
    double Covariance = 0.0;
    for (std::size_t i = 0; i < uY.size(); ++i) {
        const double Variance = uY[i] * uY[i];
        SlopeVariance += Weights.Slope[i] * Weights.Slope[i] * Variance;
        OffsetVariance += Weights.Offset[i] * Weights.Offset[i] * Variance;
        Covariance += Weights.Slope[i] * Weights.Offset[i] * Variance;
    }
    Result.Slope = std::sqrt(SlopeVariance);
    Result.Offset = std::sqrt(OffsetVariance);
    Result.Covariance = Covariance;
    Result.Valid = std::isfinite(Result.Slope) && std::isfinite(Result.Offset);
    return Result;
}

TLineUncertainty PropagateLine(const TLineWeights& Weights, double uY) {
    return PropagateLine(Weights, std::vector<double>(Weights.Slope.size(), uY));
}

TLineUncertainty LeastSquaresLineUncertainty(const std::vector<TDPoint3D>& Points) {
    const std::size_t n = Points.size();
    const TLineWeights Weights = LeastSquaresWeights(Points);
    if (n < 3 || Weights.Empty())
        return {};
    double a = 0.0;
    double b = 0.0;
    // a and b come from the weights as sums of w_i * Y_i, so the residuals belong to the same line
    // whose uncertainty is propagated.
    for (std::size_t i = 0; i < n; ++i) {
        a += Weights.Slope[i] * Points[i].Y;
        b += Weights.Offset[i] * Points[i].Y;
    }
    double Squares = 0.0;
    for (const TDPoint3D& P : Points) {
        const double e = P.Y - (a * P.X + b);
        Squares += e * e;
    }
    const int Dof = static_cast<int>(n) - 2;
    TLineUncertainty Result = PropagateLine(Weights, std::sqrt(Squares / Dof));
    Result.DegreesOfFreedom = Dof;
    return Result;
}

} // namespace kyr5
