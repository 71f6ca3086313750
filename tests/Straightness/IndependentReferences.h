#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "Records/PointList.h"

namespace kyr5::test {

// Reference lines computed here by other means than the evaluators, to check them against.
// Each gives the deviation of every profile point (position X, value Y) from its line.

// Least squares from mean-centred sums.
inline std::vector<double> LeastSquaresDeviations(const TPointList& P) {
    double mx = 0, my = 0;
    for (const auto& p : P) {
        mx += p.X;
        my += p.Y;
    }
    mx /= static_cast<double>(P.size());
    my /= static_cast<double>(P.size());
    double sxy = 0, sxx = 0;
    for (const auto& p : P) {
        sxy += (p.X - mx) * (p.Y - my);
        sxx += (p.X - mx) * (p.X - mx);
    }
    const double m = sxy / sxx;
    std::vector<double> d;
    for (const auto& p : P)
        d.push_back(p.Y - (my + m * (p.X - mx)));
    return d;
}

// The line through the first and the last point, point minus line.
inline std::vector<double> EndPointsDeviations(const TPointList& P) {
    const auto& F = P.front();
    const auto& L = P.back();
    std::vector<double> d;
    for (const auto& p : P)
        d.push_back(p.Y - (F.Y + (L.Y - F.Y) * (p.X - F.X) / (L.X - F.X)));
    return d;
}

// The vertical width of a profile around a line of slope m is convex in m: a golden-section
// search finds the narrowest strip; its centre line is the reference.
inline std::vector<double> MinimumZoneDeviations(const TPointList& P) {
    auto Range = [&](double m, double& lo, double& hi) {
        lo = hi = P.front().Y - m * P.front().X;
        for (const auto& p : P) {
            lo = std::min(lo, p.Y - m * p.X);
            hi = std::max(hi, p.Y - m * p.X);
        }
        return hi - lo;
    };
    double a = -1, b = 1;
    const double g = (std::sqrt(5.0) - 1) / 2;
    double lo = 0, hi = 0;
    for (int i = 0; i < 300; ++i) {
        const double c = b - g * (b - a), e = a + g * (b - a);
        if (Range(c, lo, hi) < Range(e, lo, hi))
            b = e;
        else
            a = c;
    }
    const double m = (a + b) / 2;
    Range(m, lo, hi);
    const double c = (lo + hi) / 2;
    std::vector<double> d;
    for (const auto& p : P)
        d.push_back(p.Y - (m * p.X + c));
    return d;
}

inline std::vector<double> ReferenceDeviations(int Method, const TPointList& P) {
    switch (Method) {
    case 0:
        return EndPointsDeviations(P);
    case 1:
        return LeastSquaresDeviations(P);
    case 2:
        return MinimumZoneDeviations(P);
    default: {
        std::vector<double> d;
        for (const auto& p : P)
            d.push_back(p.Y);
        return d;
    }
    }
}

inline double Spread(const std::vector<double>& d) {
    const auto [lo, hi] = std::minmax_element(d.begin(), d.end());
    return *hi - *lo;
}

} // namespace kyr5::test
