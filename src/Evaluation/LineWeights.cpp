/*
 * Builds, for each reference method, the weights that express the line's slope and offset as
 * linear sums of the Y values, a = sum Slope[i] * y_i and b = sum Offset[i] * y_i. Each builder
 * returns empty weights when its line is not determined; ReferenceWeights picks the builder by
 * method.
 */
#include "Evaluation/LineWeights.h"

#include <algorithm>
#include <cmath>

namespace kyr5 {

namespace {

// The indices of the points whose deviation lies within a hair of the extreme, lowest X
// first and highest X last.
struct TSide {
    std::size_t First = 0;
    std::size_t Last = 0;
    std::size_t Count = 0;
};

TSide PointsAt(const std::vector<TDPoint3D>& Profile, const std::vector<double>& Deviations,
               double Extreme, double Tolerance) {
    TSide Side;
    for (std::size_t i = 0; i < Profile.size(); ++i) {
        if (std::fabs(Deviations[i] - Extreme) > Tolerance)
            continue;
        // Count == 0 takes the first match for both ends; later matches move First only to a lower
        // X and Last only to a higher X.
        if (Side.Count == 0 || Profile[i].X < Profile[Side.First].X)
            Side.First = i;
        if (Side.Count == 0 || Profile[i].X > Profile[Side.Last].X)
            Side.Last = i;
        ++Side.Count;
    }
    return Side;
}

double Span(const std::vector<TDPoint3D>& Profile, const TSide& Side) {
    // One touching point spans nothing, so that side cannot fix a slope.
    return Side.Count < 2 ? 0.0 : Profile[Side.Last].X - Profile[Side.First].X;
}

} // namespace

TLineWeights LeastSquaresWeights(const std::vector<TDPoint3D>& Profile) {
    const std::size_t n = Profile.size();
    if (n < 2)
        return {};
    double Mean = 0.0;
    for (const TDPoint3D& P : Profile)
        Mean += P.X;
    Mean /= static_cast<double>(n);
    double Sxx = 0.0;
    for (const TDPoint3D& P : Profile)
        Sxx += (P.X - Mean) * (P.X - Mean);
    // Zero when every X is equal; the negated test also catches NaN.
    if (!(Sxx > 0.0) || !std::isfinite(Sxx))
        return {};
    TLineWeights W;
    W.Slope.resize(n);
    W.Offset.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        W.Slope[i] = (Profile[i].X - Mean) / Sxx;
        // b = mean(y) - a * mean(x) written per point. For X = 0, 1, 2: mean 1, Sxx 2, slope
        // weights -0.5, 0, 0.5 and offset weights 5/6, 1/3, -1/6, which sum to 1.
        W.Offset[i] = 1.0 / static_cast<double>(n) - Mean * W.Slope[i];
    }
    return W;
}

TLineWeights EndPointsWeights(const std::vector<TDPoint3D>& Profile) {
    const std::size_t n = Profile.size();
    if (n < 2)
        return {};
    const double L = Profile.back().X - Profile.front().X;
    if (!(std::fabs(L) > 0.0) || !std::isfinite(L))
        return {};
    TLineWeights W = RawWeights(n);
    // a = (y_L - y_F) / L, b = y_F - a * x_F.
    const double xF = Profile.front().X;
    W.Slope.front() = -1.0 / L;
    W.Slope.back() = 1.0 / L;
    // From b = y_F - a * x_F: y_F weighs 1 + x_F / L and y_L weighs -x_F / L; the inner points
    // keep zero.
    W.Offset.front() = 1.0 + xF / L;
    W.Offset.back() = -xF / L;
    return W;
}

TLineWeights MinimumZoneWeights(const std::vector<TDPoint3D>& Profile,
                                const std::vector<double>& Deviations) {
    const std::size_t n = Profile.size();
    if (n < 3 || Deviations.size() != n)
        return {};
    const auto [Low, High] = std::minmax_element(Deviations.begin(), Deviations.end());
    const double Width = *High - *Low;
    if (!(Width > 0.0) || !std::isfinite(Width))
        return {};
    // Relative to the zone width, so the touch test scales with the data.
    const double Tolerance = 1e-9 * Width;
    const TSide Lower = PointsAt(Profile, Deviations, *Low, Tolerance);
    const TSide Upper = PointsAt(Profile, Deviations, *High, Tolerance);
    // The edge is the side that touches the zone at two points; when both do (parallel
    // sides), the longer edge defines the slope better.
    const bool EdgeBelow = std::fabs(Span(Profile, Lower)) >= std::fabs(Span(Profile, Upper));
    const TSide& Edge = EdgeBelow ? Lower : Upper;
    const TSide& Opposite = EdgeBelow ? Upper : Lower;
    const double d = Span(Profile, Edge);
    // Neither side has two touching points at different X, so no slope is defined.
    if (!(std::fabs(d) > 0.0))
        return {};
    const std::size_t P1 = Edge.First;
    const std::size_t P2 = Edge.Last;
    const std::size_t P3 = Opposite.First;
    // a = (y2 - y1) / d; the centre line's b = (y1 + y3) / 2 - a * (x1 + x3) / 2.
    const double m = (Profile[P1].X + Profile[P3].X) / 2.0;
    TLineWeights W = RawWeights(n);
    W.Slope[P1] = -1.0 / d;
    W.Slope[P2] = 1.0 / d;
    W.Offset[P1] = 0.5 + m / d;
    W.Offset[P2] = -m / d;
    // += adds y3's half of the centre offset to whatever weight P3 already holds.
    W.Offset[P3] += 0.5;
    return W;
}

TLineWeights RawWeights(std::size_t Count) {
    TLineWeights W;
    // Zero weights: the line is a = b = 0 for any Y values.
    W.Slope.assign(Count, 0.0);
    W.Offset.assign(Count, 0.0);
    return W;
}

TLineWeights ReferenceWeights(TLineReference Method, const std::vector<TDPoint3D>& Profile,
                              const std::vector<double>& Deviations) {
    switch (Method) {
    case TLineReference::_lr_end_points:
        return EndPointsWeights(Profile);
    case TLineReference::_lr_least_squares:
        return LeastSquaresWeights(Profile);
    case TLineReference::_lr_minimum_zone:
        return MinimumZoneWeights(Profile, Deviations);
    case TLineReference::_lr_raw:
        return RawWeights(Profile.size());
    }
    // Reached only for a value outside the named methods; empty weights.
    return {};
}

} // namespace kyr5
