/*
 * Fits the end-points line to a series and reports its slope, the spread of deviations from it and
 * a levelled series. run first lets CheckInput repeat every computation on copies, so data that
 * would overflow is refused before any result field changes. Then it finds the line, collects the
 * extremes, takes the slope angle and levels the series in place. The levelled values replace
 * FPointList and are copied to FFittedPointList, so a second run needs a fresh init.
 */
#include "Evaluation/EndedPointsMethod.h"

#include <algorithm>
#include <cmath>

#include "Converter/AngleConverter.h"
#include "Evaluation/FiniteCheck.h"

namespace kyr5 {

// Replaces the series and drops the previous fitted list; the deviation extremes are kept.
void TEndedPointsMethod::init(const std::vector<TDPoint3D>& PointList) {
    FPointList = PointList;
    FFittedPointList.clear();
}

double TEndedPointsMethod::findDirectCoefficient(const TDPoint3D& Point1, const TDPoint3D& Point2) {
    // Precondition: the two X values differ; CheckInput refuses equal first and last X before run
    // calls this.
    return (Point2.Y - Point1.Y) / (Point2.X - Point1.X);
}

double TEndedPointsMethod::findFreeWord(const TDPoint3D& Point, double DirectCoefficient) {
    return Point.Y - DirectCoefficient * Point.X;
}

double TEndedPointsMethod::evaluateError(const TDPoint3D& Point) const {
    return (FDirectCoefficient * Point.X + FFreeWordEndPointsLine) - Point.Y;
}

double TEndedPointsMethod::convertFromDegreeToMMOverM(double SlopeInDegree) {
    // tan(atan(a)) gives the slope a back, so a slope of 0.002 yields 2.
    return std::tan(SlopeInDegree) * 1000.0;
}

TEvaluationError TEndedPointsMethod::CheckInput() const {
    if (FPointList.empty()) {
        return TEvaluationError::_ee_empty;
    }
    if (FPointList.size() < 2) {
        return TEvaluationError::_ee_too_few_points;
    }
    if (!AllXYFinite(FPointList)) {
        return TEvaluationError::_ee_not_finite_input;
    }
    if (FPointList.front().X == FPointList.back().X) {
        return TEvaluationError::_ee_equal_x;
    }
    // Every value the run produces must be finite: the slope, the intercept, each
    // deviation and each levelled value (large but finite data can overflow them).
    const TDPoint3D& F = FPointList.front();
    const TDPoint3D& L = FPointList.back();
    const double a = findDirectCoefficient(F, L);
    const double b = findFreeWord(F, a);
    const double step = (L.Y - F.Y) / static_cast<double>(FPointList.size() - 1);
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(step)) {
        return TEvaluationError::_ee_not_finite_result;
    }
    // Starts from the extremes of earlier runs, as evaluateAbsoluteError does, so the check sees
    // the same range the run will store.
    double highest = FMaksimumValue;
    double lowest = FMinimumValue;
    for (std::size_t i = 0; i < FPointList.size(); ++i) {
        const TDPoint3D& P = FPointList[i];
        const double d = (a * P.X + b) - P.Y;
        // The same levelled value layLine will write for this point.
        const double laid = P.Y - static_cast<double>(i) * step - F.Y;
        if (!std::isfinite(d) || !std::isfinite(laid)) {
            return TEvaluationError::_ee_not_finite_result;
        }
        highest = std::max(highest, d);
        lowest = std::min(lowest, d);
    }
    if (!std::isfinite(highest - lowest)) {
        return TEvaluationError::_ee_not_finite_result;
    }
    return TEvaluationError::_ee_none;
}

bool TEndedPointsMethod::run() {
    FLastError = CheckInput();
    if (FLastError != TEvaluationError::_ee_none) {
        return false;
    }
    // The order matters: the extremes need the line, and layLine runs last because it overwrites
    // the Y values the deviations are taken from.
    findTheEndPointsLine();
    evaluateAbsoluteError();
    evaluateSlope();
    layLine();
    FSlopeAngleInMMOverM = convertFromDegreeToMMOverM(FSlopeAngle);
    FFittedPointList = FPointList;
    return true;
}

void TEndedPointsMethod::findTheEndPointsLine() {
    FDirectCoefficient = findDirectCoefficient(FPointList.front(), FPointList.back());
    FFreeWordEndPointsLine = findFreeWord(FPointList.front(), FDirectCoefficient);
}

void TEndedPointsMethod::evaluateAbsoluteError() {
    // FError is refreshed at each step, so after the loop it spans the extremes of this and all
    // earlier runs.
    for (const TDPoint3D& P : FPointList) {
        const double d = evaluateError(P);
        // "or unordered": the comparisons take a NaN as a new extreme.
        if (d > FMaksimumValue || std::isunordered(d, FMaksimumValue)) {
            FMaksimumValue = d;
        }
        if (FMinimumValue > d || std::isunordered(FMinimumValue, d)) {
            FMinimumValue = d;
        }
        FError = FMaksimumValue - FMinimumValue;
    }
}

void TEndedPointsMethod::evaluateSlope() {
    FSlopeAngle = std::atan(FDirectCoefficient);
}

void TEndedPointsMethod::layLine() {
    // Levelled by point index, not by X.
    const TDPoint3D first = FPointList.front();
    const double step =
        (FPointList.back().Y - first.Y) / static_cast<double>(FPointList.size() - 1);
    for (std::size_t i = 0; i < FPointList.size(); ++i) {
        TDPoint3D& P = FPointList[i];
        // Subtracts a ramp from the first to the last Y, so both ends become 0; for Y = 1, 3, 4
        // the step is 1.5 and the levelled values are 0, 0.5, 0.
        P.Y = P.Y - static_cast<double>(i) * step - first.Y;
    }
}

double TEndedPointsMethod::SlopeAngleAsec() const {
    return TAngleConverter().RadToASec(FSlopeAngle);
}

} // namespace kyr5
