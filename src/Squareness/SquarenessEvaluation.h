#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "Common/Point3D.h"
#include "Evaluation/AirNoiseCanceling.h"
#include "Records/MeasurementData.h"

namespace kyr5 {

// Reference line of the squareness evaluation.
enum statisticMethods : std::uint8_t {
    sc_endpoints = 0,
    sc_leastsquareness = 1,
    sc_minimumzone = 2,
    sc_raw = 3, // no evaluation
};

// 90 degrees in arc seconds: the beam-turning optic's nominal angle.
inline constexpr double kRightAngleAsec = 324000.0;
// Micrometres per metre of one arc second, as the squareness error is reported.
inline constexpr double kMicrometresPerMetrePerAsec = 4.84813;

// Standard uncertainties of the squareness figures, arc seconds: of each run's slope
// against the beam and of the angle between the axes.
struct TSquarenessUncertainty {
    bool Valid = false;
    double Slope[2] = {0.0, 0.0};
    double Angle = 0.0;
};

// What the squareness evaluation gives, both lists empty when there is no result.
struct TSquarenessResult {
    // The deviations of each run from its reference line: points (deviation, 0, position),
    // run 0 then run 1, in millimetres.
    std::vector<std::unique_ptr<TMeasurementData>> Residuals;
    // The angle between the axes (arc seconds), the squareness error (micrometres per
    // metre), the Y slope of run 0 and of run 1 (radians).
    std::vector<double> Values;
    // The angle's slopes from each run's point scatter and the adjustment error's own
    // uncertainty, combined as uncorrelated inputs of A = s1 + s2 + adjustment + 90 degrees.
    TSquarenessUncertainty Uncertainty;

    bool Empty() const { return Residuals.empty() || Values.empty(); }
    double Angle() const { return Values.at(0); }
    double ErrorPerMetre() const { return Values.at(1); }
};

struct TSquarenessEvaluationInput {
    statisticMethods Method = sc_leastsquareness;
    bool Averaging = false; // smooth the runs before the X profiles are fitted
    TairAlpha alpha = TairAlpha::_a_low;
    double val = -1.0;                  // the custom smoothing strength
    double AdjustmentError = 0.0;       // of the beam-turning optic, arc seconds
    double AdjustmentUncertainty = 0.0; // its standard uncertainty, arc seconds
};

// A profile (position, reading, 0) fitted with one reference line.
struct TProfileFit {
    bool Fitted = false;
    double SlopeAsec = 0.0;
    double SlopeRad = 0.0;
    std::vector<TDPoint3D> Deviations; // (position, deviation, 0)
};

// Fits Profile with the method (sc_raw fits nothing).
TProfileFit FitProfile(statisticMethods Method, const std::vector<TDPoint3D>& Profile);

// Evaluates two runs of points (X reading, Y reading, position), millimetres. Each run's X
// profile is fitted with the chosen reference line; with the slopes s1 and s2 in arc
// seconds the angle between the axes is A = s1 + s2 + adjustment error + 90 degrees, and
// the squareness error (A - 90 degrees) x 4.84813 micrometres per metre. The Y slopes come
// from the runs as measured (never smoothed). No result for a run of fewer than two
// points, for sc_raw, when smoothing refuses a run or a reference line cannot be fitted.
TSquarenessResult EvaluateSquareness(const std::vector<TDPoint3D>& Serie0,
                                     const std::vector<TDPoint3D>& Serie1,
                                     const TSquarenessEvaluationInput& Input);

} // namespace kyr5
