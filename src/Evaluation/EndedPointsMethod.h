#pragma once

#include <vector>

#include "Common/Point3D.h"
#include "Evaluation/EvaluationError.h"

namespace kyr5 {

// End-points reference: the line through the first and the last point of a series.
// The deviation extremes accumulate over every run of one object (only construction
// resets them). run returns false, changing nothing, for an empty series, a single
// point, first and last point with equal X, a non-finite coordinate or an overflow.
class TEndedPointsMethod {
public:
    TEndedPointsMethod() = default;

    void init(const std::vector<TDPoint3D>& PointList);
    [[nodiscard]] bool run();
    std::vector<TDPoint3D> ReturnFittedPointList() const { return FFittedPointList; }

    static double findDirectCoefficient(const TDPoint3D& Point1, const TDPoint3D& Point2);
    static double findFreeWord(const TDPoint3D& Point, double DirectCoefficient);
    // Line minus point: the opposite sign of the least-squares residual.
    double evaluateError(const TDPoint3D& Point) const;
    // tan of the (radian) slope angle times 1000; the name is historical.
    static double convertFromDegreeToMMOverM(double SlopeInDegree);

    const std::vector<TDPoint3D>& PointList() const { return FPointList; }
    const std::vector<TDPoint3D>& FittedPointList() const { return FFittedPointList; }
    double DirectCoefficient() const { return FDirectCoefficient; }
    double FreeWordEndPointsLine() const { return FFreeWordEndPointsLine; }
    double MinimumValue() const { return FMinimumValue; }
    double MaksimumValue() const { return FMaksimumValue; }
    double Error() const { return FError; }
    double SlopeAngle() const { return FSlopeAngle; }
    double SlopeAngleInMMOverM() const { return FSlopeAngleInMMOverM; }
    double SlopeAngleAsec() const;
    TEvaluationError LastError() const { return FLastError; }

private:
    TEvaluationError CheckInput() const;
    void findTheEndPointsLine();
    void evaluateAbsoluteError();
    void evaluateSlope();
    void layLine();

    std::vector<TDPoint3D> FPointList;
    std::vector<TDPoint3D> FFittedPointList;
    double FDirectCoefficient = 0.0;
    double FFreeWordEndPointsLine = 0.0;
    double FMinimumValue = 0.0;
    double FMaksimumValue = 0.0;
    double FError = 0.0;
    double FSlopeAngle = 0.0;
    double FSlopeAngleInMMOverM = 0.0;
    TEvaluationError FLastError = TEvaluationError::_ee_none;
};

} // namespace kyr5
