#pragma once

#include <vector>

#include "Common/Point3D.h"
#include "Evaluation/LineUncertainty.h"
#include "Evaluation/LineWeights.h"

namespace kyr5 {

// Standard uncertainties of what a referred profile yields: its reference line and its
// straightness (the largest minus the smallest deviation).
struct TProfileUncertainty {
    bool Valid = false;
    double PointNoise = 0.0; // standard uncertainty of one point, Y unit
    TLineUncertainty Line;
    // U / k of the straightness, so that ExpandedUncertainty gives the simulated U; it
    // includes the outward bias of the range (see SimulateStraightness).
    double Straightness = 0.0;
    // The expected excess of the measured over the true straightness.
    double StraightnessBias = 0.0;
    // The first-order propagation through the two extreme points alone, without the bias.
    double StraightnessFirstOrder = 0.0;
};

// Profile: (position, reading) points the line was laid through; Deviations: each point's
// deviation from that line, y_i - (a x_i + b), same order; PointNoise: the standard
// uncertainty of one reading (see ProfilePointNoise).
//
// The line's uncertainties are propagated through its weights. The straightness
// t = e_max - e_min is, once the two points at the extremes are known, the linear function
// t = y_max - y_min - a (x_max - x_min) of the readings, so its first-order uncertainty is
// u(t)^2 = sum_j c_j^2 u^2 with c_j = [j = max] - [j = min] - (x_max - x_min) w_j. That
// holds while the extremes are single points that stand out of the scatter; where several
// points lie within the scatter of an extreme, the largest of them is biased outwards.
// The straightness's stated uncertainty is therefore simulated (SimulateStraightness),
// which covers both cases.
TProfileUncertainty EvaluateProfileUncertainty(TLineReference Method,
                                               const std::vector<TDPoint3D>& Profile,
                                               const std::vector<double>& Deviations,
                                               double PointNoise);

// The same for a profile referred to its line: Fitted holds (position, deviation) per point
// of Profile, Measured is the profile as measured, before noise reduction, whose point
// scatter (ProfilePointNoise) is used: noise reduction smooths the scatter but not the
// line, so crediting it would understate the line's uncertainty.
TProfileUncertainty ReferredProfileUncertainty(TLineReference Method,
                                               const std::vector<TDPoint3D>& Profile,
                                               const std::vector<TDPoint3D>& Fitted,
                                               const std::vector<TDPoint3D>& Measured);

} // namespace kyr5
