#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "Common/Point3D.h"

namespace kyr5 {

struct TLineFitResult {
    double Slope = 0.0;
    double Intercept = 0.0;
    double ResidualSd = 0.0; // sqrt(sum of squared residuals / (n - 2))
};

struct TCircleFitResult {
    double X = 0.0;
    double Y = 0.0;
    double R = 0.0;
};

enum class TCircleFitKind { Kasa, Pratt, Taubin, Hyper };

// The evaluation operations the validation checks, each on a point list (X, Y used). An
// empty result means the operation refused the data. The suite is built with the
// program's own (ProgramEvaluation); another set checks a different implementation, or
// shows that a wrong one is caught.
struct TEvaluationFunctions {
    std::function<std::optional<TLineFitResult>(const std::vector<TDPoint3D>&)> LeastSquares;
    // The end-points straightness: largest minus smallest deviation from the line through
    // the first and the last point.
    std::function<std::optional<double>(const std::vector<TDPoint3D>&)> EndPointsError;
    std::function<std::optional<TCircleFitResult>(const std::vector<TDPoint3D>&, TCircleFitKind)>
        CircleFit;
    // Width of the minimum zone (perpendicular distance between its two lines).
    std::function<std::optional<double>(const std::vector<TDPoint3D>&)> MinZoneWidth;
};

// The program's evaluation code: TLeastSquareMethod, TEndedPointsMethod, TCircleFitter and
// TMinZone2DExtended.
TEvaluationFunctions ProgramEvaluation();

const char* CircleFitName(TCircleFitKind Kind);

} // namespace kyr5
