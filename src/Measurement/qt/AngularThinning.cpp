/*
 * Thins polar series for drawing. ResolvableAngularStep turns a plot radius into a bucket width in
 * degrees. ThinToAngularStep keeps, from each run of consecutive points in one bucket, the points
 * of lowest and highest radius in their original order.
 */
#include "Measurement/qt/AngularThinning.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kyr5 {

namespace {

constexpr double kBucketPixels = 2.0;
// Below this the plot has no real geometry yet.
constexpr double kSmallestRadius = 20.0;

} // namespace

QList<QPointF> ThinToAngularStep(const std::vector<TChartPoint>& Points, double StepDegrees) {
    QList<QPointF> thinned;
    // Written as a negated test so that a NaN step also keeps every point.
    if (!(StepDegrees > 0)) {
        thinned.reserve(static_cast<qsizetype>(Points.size()));
        for (const TChartPoint& p : Points) {
            thinned.append(QPointF(p.X, p.Y));
        }
        return thinned;
    }
    std::size_t begin = 0;
    while (begin < Points.size()) {
        const double bucket = std::floor(Points[begin].X / StepDegrees);
        std::size_t lowest = begin;
        std::size_t highest = begin;
        std::size_t end = begin + 1;
        // A bucket ends at the first point outside it, so grouping relies on ascending angles;
        // unsorted input can visit the same bucket more than once.
        for (; end < Points.size() && std::floor(Points[end].X / StepDegrees) == bucket; ++end) {
            if (Points[end].Y < Points[lowest].Y) {
                lowest = end;
            }
            if (Points[end].Y > Points[highest].Y) {
                highest = end;
            }
        }
        const std::size_t first = std::min(lowest, highest);
        const std::size_t second = std::max(lowest, highest);
        thinned.append(QPointF(Points[first].X, Points[first].Y));
        if (second != first) {
            thinned.append(QPointF(Points[second].X, Points[second].Y));
        }
        begin = end;
    }
    return thinned;
}

double ResolvableAngularStep(double RadiusPixels) {
    if (!(RadiusPixels >= kSmallestRadius)) {
        return 0.0;
    }
    // Example: a radius of 100 pixels gives 2 / 100 rad, about 1.15 degrees.
    return kBucketPixels / RadiusPixels * 180.0 / std::numbers::pi;
}

} // namespace kyr5
