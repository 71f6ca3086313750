#include "Evaluation/LeastSquareMethod.h"

#include <cmath>

#include "Converter/AngleConverter.h"
#include "Evaluation/FiniteCheck.h"

namespace kyr5 {

namespace {

// The sums of the normal equations, accumulated as the fit defines them.
struct TSums {
    double X = 0.0;
    double Y = 0.0;
    double XY = 0.0;
    double XX = 0.0;
};

TSums Accumulate(const std::vector<TDPoint3D>& Points) {
    TSums S;
    for (const TDPoint3D& P : Points) {
        S.X += P.X;
        S.Y += P.Y;
        S.XY += P.X * P.Y;
        S.XX += P.X * P.X;
    }
    return S;
}

// n times the centred sum of squares of X: what the common denominator
// n*Sum(X^2) - (Sum X)^2 stands for, computed without cancellation.
double CentredSpread(const std::vector<TDPoint3D>& Points, double SumX) {
    const double n = static_cast<double>(Points.size());
    const double mean = SumX / n;
    double spread = 0.0;
    for (const TDPoint3D& P : Points) {
        spread += (P.X - mean) * (P.X - mean);
    }
    return n * spread;
}

// The denominator is usable when it is positive and agrees with its cancellation-free
// form; otherwise the X values do not spread beyond the rounding of the sums.
bool DenominatorUsable(double Denominator, double Spread) {
    if (!(Denominator > 0.0) || !(Spread > 0.0) || !std::isfinite(Denominator)) {
        return false;
    }
    return std::fabs(Denominator - Spread) <= 1e-6 * Spread;
}

} // namespace

void TLeastSquareMethod::Init(const std::vector<TDPoint3D>& PointList) {
    FPointList = PointList;
    FFittedPointList.clear();
}

bool TLeastSquareMethod::run() {
    const std::size_t count = FPointList.size();
    if (!AllXYFinite(FPointList)) {
        FLastError = TEvaluationError::_ee_not_finite_input;
        return false;
    }
    if (count < 2) {
        // No line through fewer than two points: the fit defines a = b = 0 here.
        StoreResults(0.0, 0.0);
        FLastError =
            count == 0 ? TEvaluationError::_ee_empty : TEvaluationError::_ee_too_few_points;
        return false;
    }
    const double n = static_cast<double>(count);
    const TSums S = Accumulate(FPointList);
    if (!std::isfinite(S.X) || !std::isfinite(S.Y) || !std::isfinite(S.XY) ||
        !std::isfinite(S.XX)) {
        FLastError = TEvaluationError::_ee_not_finite_result;
        return false;
    }
    bool allXEqual = true;
    for (const TDPoint3D& P : FPointList) {
        allXEqual = allXEqual && P.X == FPointList.front().X;
    }
    if (allXEqual) {
        FLastError = TEvaluationError::_ee_equal_x;
        return false;
    }
    const double denominator = n * S.XX - S.X * S.X;
    const double spread = CentredSpread(FPointList, S.X);
    if (!DenominatorUsable(denominator, spread)) {
        FLastError = std::isfinite(spread) ? TEvaluationError::_ee_equal_x
                                           : TEvaluationError::_ee_not_finite_result;
        return false;
    }
    const double a = (n * S.XY - S.X * S.Y) / denominator;
    // The intercept comes from the sums, not from the slope.
    const double b = (S.XX * S.Y - S.XY * S.X) / denominator;
    if (!std::isfinite(a) || !std::isfinite(b)) {
        FLastError = TEvaluationError::_ee_not_finite_result;
        return false;
    }
    double squares = 0.0;
    for (const TDPoint3D& P : FPointList) {
        const double e = P.Y - (a * P.X + b);
        squares += e * e;
    }
    if (!std::isfinite(squares)) {
        FLastError = TEvaluationError::_ee_not_finite_result;
        return false;
    }
    StoreResults(a, b);
    FLastError = TEvaluationError::_ee_none;
    return true;
}

void TLeastSquareMethod::StoreResults(double a, double b) {
    const std::size_t count = FPointList.size();
    FDirectCoefficient = a;
    FFreeWord = b;
    FErrorList.resize(count);
    double squares = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        const TDPoint3D& P = FPointList[i];
        FErrorList[i] = P.Y - (a * P.X + b);
        squares += FErrorList[i] * FErrorList[i];
    }
    FError = count >= 3 ? std::sqrt(squares / static_cast<double>(count - 2)) : 0.0;
    FSlopeAngle = std::atan(a);
    FSlopeAngleInMMOverM = std::tan(FSlopeAngle) * 1000.0;
    FFittedPointList.reserve(FFittedPointList.size() + count);
    for (std::size_t i = 0; i < count; ++i) {
        const TDPoint3D& P = FPointList[i];
        FFittedPointList.emplace_back(P.X, FErrorList[i], P.Z);
    }
}

double TLeastSquareMethod::SlopeAngleAsec() const {
    // Radians to the main angle unit of the millimetre converter (arc seconds).
    return TAngleConverter().RadToASec(FSlopeAngle);
}

} // namespace kyr5
