/*
 * Gives, for fixed positions X, the range of readings about a chosen reference line. The
 * constructor stores X, precomputes its mean and Sxx, and decides once whether that line can be
 * laid; Of then returns the largest minus the smallest deviation for any Y of matching length. The
 * minimum zone is delegated to FZone, which is built from X only for that method.
 */
#include "Evaluation/ReferenceRange.h"

#include <algorithm>

namespace kyr5 {

TReferenceRange::TReferenceRange(TLineReference Method, const std::vector<double>& X)
    : FMethod(Method), FX(X),
      FZone(Method == TLineReference::_lr_minimum_zone ? X : std::vector<double>{}) {
    const std::size_t n = FX.size();
    if (n == 0)
        return;
    for (double x : FX)
        FMeanX += x;
    FMeanX /= static_cast<double>(n);
    for (double x : FX)
        FSxx += (x - FMeanX) * (x - FMeanX);
    switch (Method) {
    // End points need distinct first and last X, or the slope would divide by zero; least squares
    // needs spread, meaning Sxx > 0.
    case TLineReference::_lr_end_points:
        FValid = n >= 2 && FX.back() != FX.front();
        break;
    case TLineReference::_lr_least_squares:
        FValid = n >= 2 && FSxx > 0.0;
        break;
    case TLineReference::_lr_minimum_zone:
        FValid = FZone.Valid();
        break;
    case TLineReference::_lr_raw:
        FValid = true;
        break;
    }
}

double TReferenceRange::RangeAbout(const std::vector<double>& Y, double Slope,
                                   double Origin) const {
    // The deviations are taken about a line through Origin; an offset shifts every deviation
    // equally and drops out of the range, so only the slope matters.
    double High = Y[0] - Slope * (FX[0] - Origin);
    double Low = High;
    for (std::size_t i = 1; i < Y.size(); ++i) {
        const double e = Y[i] - Slope * (FX[i] - Origin);
        High = std::max(High, e);
        Low = std::min(Low, e);
    }
    return High - Low;
}

double TReferenceRange::EndPoints(const std::vector<double>& Y) const {
    return RangeAbout(Y, (Y.back() - Y.front()) / (FX.back() - FX.front()), FX.front());
}

double TReferenceRange::LeastSquares(const std::vector<double>& Y) const {
    double Sxy = 0.0;
    // Summing (x - mean) * y equals the centred Sxy, because the centred x sum to zero.
    for (std::size_t i = 0; i < Y.size(); ++i)
        Sxy += (FX[i] - FMeanX) * Y[i];
    return RangeAbout(Y, Sxy / FSxx, FMeanX);
}

double TReferenceRange::Of(const std::vector<double>& Y) {
    if (!FValid || Y.size() != FX.size() || Y.empty())
        return 0.0;
    switch (FMethod) {
    case TLineReference::_lr_end_points:
        return EndPoints(Y);
    case TLineReference::_lr_least_squares:
        return LeastSquares(Y);
    case TLineReference::_lr_minimum_zone:
        return FZone.Of(Y);
    case TLineReference::_lr_raw:
        return RangeAbout(Y, 0.0, 0.0);
    }
    return 0.0;
}

} // namespace kyr5
