// The centre trend, coordinate rotation and Y rescaling of the circle error evaluation.
#include <cmath>
#include <numbers>

#include "Common/Markers.h"
#include "Common/TolerantCompare.h"
#include "Evaluation/CircleErrorMeasurement.h"

namespace kyr5 {

// Converts the total tilt stored in degrees by evaluateSlope.
double TCircleErrorMeasurement::SlopeInRadians() const {
    return FSlopeInDegrees * std::numbers::pi / 180.0;
}

bool TCircleErrorMeasurement::evaluateSlope(const std::vector<TDPoint3D>& PointList) {
    if (PointList.empty()) {
        return Fail(TEvaluationError::_ee_empty, -1);
    }
    const TDPoint3D C0 = PointList.front();
    FXZFittedPointList.clear();
    FYZFittedPointList.clear();
    for (const TDPoint3D& P : PointList) {
        // Offsets from the first point keep the fit in local coordinates. Z offset is the abscissa
        // and the X or Y offset the value.
        FXZFittedPointList.emplace_back(P.Z - C0.Z, P.X - C0.X, 0.0);
        FYZFittedPointList.emplace_back(P.Z - C0.Z, P.Y - C0.Y, 0.0);
    }
    FLeastSquareMethod.Init(FXZFittedPointList);
    const bool xFitted = FLeastSquareMethod.run();
    // Saved because the second Init and run overwrite the fitter's LastError.
    const TEvaluationError xError = FLeastSquareMethod.LastError();
    FXSlopeInMMOverM = FLeastSquareMethod.SlopeAngleInMMOverM();
    FXSlopeInRadians = FLeastSquareMethod.SlopeAngle();
    FXDirectCoefficient = FLeastSquareMethod.DirectCoefficient();
    FXFreeWord = FLeastSquareMethod.FreeWord();
    FLeastSquareMethod.Init(FYZFittedPointList);
    const bool yFitted = FLeastSquareMethod.run();
    FYSlopeInMMOverM = FLeastSquareMethod.SlopeAngleInMMOverM();
    FYSlopeInRadians = FLeastSquareMethod.SlopeAngle();
    FYDirectCoefficient = FLeastSquareMethod.DirectCoefficient();
    FYFreeWord = FLeastSquareMethod.FreeWord();
    // The two slopes combine as a vector length. X 3 and Y 4 mm/m give 5 mm/m, whose arctangent of
    // 0.005 is about 0.286°.
    FSlopeInMMOverM =
        std::sqrt(FXSlopeInMMOverM * FXSlopeInMMOverM + FYSlopeInMMOverM * FYSlopeInMMOverM);
    FSlopeInDegrees = std::atan(FSlopeInMMOverM / 1000.0) * 180.0 / std::numbers::pi;
    // The slope members are filled even when a fit fails. The reported error is the X fit's if it
    // failed, otherwise the Y fit's.
    if (!xFitted || !yFitted) {
        return Fail(xFitted ? FLeastSquareMethod.LastError() : xError, -1);
    }
    return true;
}

double TCircleErrorMeasurement::evaluateRealRadius(const TDPoint3D& Point) const {
    const double dx = Point.X - FXCenter;
    const double dy = Point.Y - FYCenter;
    return std::sqrt(dx * dx + dy * dy);
}

// Rotating the centre's frame by -Roll turns the point counter-clockwise by Roll. (1, 0) with Roll
// 90 becomes (0, 1).
void TCircleErrorMeasurement::rotateCoordiantes(double X, double Y, double Roll) {
    compensateCenterCoordinates(X, Y, -Roll);
}

void TCircleErrorMeasurement::compensateCenterCoordinates(double XCenter, double YCenter,
                                                          double Roll) {
    if (TolerantEqual(Roll, kMissingValue)) {
        Roll = 0.0; // a roll that was not measured
    }
    const double r = Roll * std::numbers::pi / 180.0;
    // This is a clockwise rotation by r, written into the compensated members that callers read
    // afterwards.
    FXCenterCompensated = XCenter * std::cos(r) + YCenter * std::sin(r);
    FYCenterCompensated = -XCenter * std::sin(r) + YCenter * std::cos(r);
}

bool TCircleErrorMeasurement::rotateAndEvaluateDataForOneSeries(double Angle, int Index) {
    FLastError = TEvaluationError::_ee_none;
    FFailedSeries = -1;
    if (FSeriesData == nullptr || Index < 0 ||
        static_cast<std::size_t>(Index) >= FSeriesData->size()) {
        return Fail(TEvaluationError::_ee_index_out_of_range, Index);
    }
    TSeriesData& series = *(*FSeriesData)[static_cast<std::size_t>(Index)];
    // A missing angle counts as no rotation.
    if (Angle == kMissingValue) {
        Angle = 0.0;
    }
    // The series' own roll is subtracted. Angle 30 with roll 10 rotates the points by 20°.
    const double rotation = series.Roll() != kMissingValue ? Angle - series.Roll() : Angle;
    series.SmoothErrorList().clear();
    // The raw points are held by value, and PointListXYZ is rebuilt from them, so repeated
    // rotations start from the same data instead of accumulating.
    const std::vector<TDPoint3D> raw = series.PointListXYZRaw();
    std::vector<TDPoint3D>& points = series.PointListXYZ();
    points.clear();
    points.reserve(raw.size());
    for (const TDPoint3D& P : raw) {
        // Counter-clockwise by the rotation, in degrees.
        rotateCoordiantes(P.X, P.Y, rotation);
        points.emplace_back(FXCenterCompensated, FYCenterCompensated, P.Z);
    }
    return evaluateDataForOneSeries(Index);
}

bool TCircleErrorMeasurement::NormalizeYAxis(std::vector<TDPoint3D>& PointList) const {
    double xMin = kMissingValue, xMax = -kMissingValue;
    double yMin = kMissingValue, yMax = -kMissingValue;
    for (const TDPoint3D& P : PointList) {
        xMin = std::min(xMin, P.X);
        xMax = std::max(xMax, P.X);
        yMin = std::min(yMin, P.Y);
        yMax = std::max(yMax, P.Y);
    }
    // Y is rescaled so its extent matches X's. X spanning 10 and Y spanning 5 give a scale of 2. A
    // zero Y extent makes the scale non-finite, and the points are left unscaled.
    const double scale = (xMax - xMin) / (yMax - yMin);
    if (!std::isfinite(scale)) {
        return false;
    }
    for (TDPoint3D& P : PointList) {
        P.Y *= scale;
    }
    return true;
}

} // namespace kyr5
