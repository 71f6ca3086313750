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
    double Straightness = 0.0;
};

// Profile: (position, reading) points the line was laid through; Deviations: each point's
// deviation from that line, y_i - (a x_i + b), same order; PointNoise: the standard
// uncertainty of one reading (see ProfilePointNoise).
//
// The straightness t = e_max - e_min is, once the two points at the extremes are known,
// the linear function t = y_max - y_min - a (x_max - x_min) of the readings, where a is
// itself a linear combination of the readings (the line's weights). Its first-order
// uncertainty is therefore u(t)^2 = sum_j c_j^2 u^2 with c_j = [j = max] - [j = min]
// - (x_max - x_min) w_j, correlations with the line included. The model holds while the
// extremes are single points that stand out of the scatter; where many points lie within
// the scatter of an extreme, the largest of them is biased outwards and U understates it.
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
