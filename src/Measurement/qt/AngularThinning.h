#pragma once

#include <vector>

#include <QList>
#include <QPointF>

#include "Measurement/CircleResultsDisplay.h"

namespace kyr5 {

// Thins a polar series, (angle in degrees, radius) in ascending angle, to what a view can
// show: per angular bucket of StepDegrees only the points of the smallest and the largest
// radius stay, in their order. The peaks a runout reading depends on survive; a smooth
// stretch keeps about two points per bucket. A step of 0 or less keeps every point.
QList<QPointF> ThinToAngularStep(const std::vector<TChartPoint>& Points, double StepDegrees);

// The bucket width for a polar plot of the given radius in pixels: two pixels along its rim.
// 0 (no thinning) for a plot not laid out yet.
double ResolvableAngularStep(double RadiusPixels);

} // namespace kyr5
