#pragma once

#include <vector>

#include "Common/Point3D.h"
#include "Evaluation/EvaluationError.h"

namespace kyr5 {

// Algebraic circle fits in the X/Y plane (Z is ignored): Kasa, Pratt, Taubin and Hyper
// (Al-Sharadqah and Chernov). Each fit computes the means and moments afresh and
// overwrites the centre FX, FY and the radius FR.
//
// A fit returns false and changes nothing (centre, radius, means, moments) when the data
// cannot define a circle: fewer than three points, a non-finite coordinate, points on
// one line within the rounding of their coordinates, or values that overflow.
class TCircleFitter {
public:
    [[nodiscard]] bool circleFittingKasa(const std::vector<TDPoint3D>& PointList);
    [[nodiscard]] bool circleFittingPratt(const std::vector<TDPoint3D>& PointList);
    [[nodiscard]] bool circleFittingTaubin(const std::vector<TDPoint3D>& PointList);
    [[nodiscard]] bool circleFittingHyper(const std::vector<TDPoint3D>& PointList);

    double FX = 0.0;
    double FY = 0.0;
    double FR = 0.0;
    double meanX = 0.0;
    double meanY = 0.0;
    double Mxx = 0.0;
    double Myy = 0.0;
    double Mxy = 0.0;
    double Mxz = 0.0;
    double Myz = 0.0;
    double Mzz = 0.0;

    // The root t of the last Pratt, Hyper or Taubin fit and its accepted Newton steps.
    double LastRoot() const { return FLastRoot; }
    int LastIterations() const { return FLastIterations; }
    TEvaluationError LastError() const { return FLastError; }

private:
    enum class TFit { Kasa, Pratt, Taubin, Hyper };
    bool Fit(const std::vector<TDPoint3D>& PointList, TFit Kind);

    double FLastRoot = 0.0;
    int FLastIterations = 0;
    TEvaluationError FLastError = TEvaluationError::_ee_none;
};

} // namespace kyr5
