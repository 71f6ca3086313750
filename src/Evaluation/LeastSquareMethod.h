#pragma once

#include <vector>

#include "Common/Point3D.h"
#include "Evaluation/EvaluationError.h"

namespace kyr5 {

// Ordinary least-squares line Y = a*X + b through a series; Z is carried through.
// Init copies the series, run fits it. run returns false on degenerate input:
// - fewer than two points: a = b = 0 and the residuals are the Y values, as defined for
//   that case, but the fit is reported as _ee_too_few_points;
// - a non-finite coordinate, X values that do not spread (all equal, or spread below
//   what double precision resolves in the sums) or an overflow: nothing changes.
class TLeastSquareMethod {
public:
    TLeastSquareMethod() = default;

    void Init(const std::vector<TDPoint3D>& PointList);
    [[nodiscard]] bool run();
    // New list owned by the caller: copies of FittedPointList.
    std::vector<TDPoint3D> ReturnFittedPointList() const { return FFittedPointList; }

    const std::vector<TDPoint3D>& PointList() const { return FPointList; }
    // (X, residual, Z) per point; appended to by each run, so Init precedes each run.
    const std::vector<TDPoint3D>& FittedPointList() const { return FFittedPointList; }
    double DirectCoefficient() const { return FDirectCoefficient; }
    double FreeWord() const { return FFreeWord; }
    const std::vector<double>& ErrorList() const { return FErrorList; }
    double Error() const { return FError; }
    double SlopeAngle() const { return FSlopeAngle; }
    double SlopeAngleInMMOverM() const { return FSlopeAngleInMMOverM; }
    double SlopeAngleAsec() const;
    TEvaluationError LastError() const { return FLastError; }

private:
    void StoreResults(double a, double b);

    std::vector<TDPoint3D> FPointList;
    std::vector<TDPoint3D> FFittedPointList;
    double FDirectCoefficient = 0.0;
    double FFreeWord = 0.0;
    double FError = 0.0;
    double FSlopeAngle = 0.0;
    double FSlopeAngleInMMOverM = 0.0;
    std::vector<double> FErrorList;
    TEvaluationError FLastError = TEvaluationError::_ee_none;
};

} // namespace kyr5
