#include "Evaluation/CircleFitter.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "Evaluation/FiniteCheck.h"

namespace kyr5 {

namespace {

struct TMoments {
    double meanX = 0.0, meanY = 0.0;
    double Mxx = 0.0, Myy = 0.0, Mxy = 0.0, Mxz = 0.0, Myz = 0.0, Mzz = 0.0;
    double maxAbsX = 0.0, maxAbsY = 0.0;
};

TMoments ComputeMoments(const std::vector<TDPoint3D>& Points) {
    TMoments M;
    const double n = static_cast<double>(Points.size());
    double sumX = 0.0;
    double sumY = 0.0;
    for (const TDPoint3D& P : Points) {
        sumX += P.X;
        sumY += P.Y;
        M.maxAbsX = std::max(M.maxAbsX, std::fabs(P.X));
        M.maxAbsY = std::max(M.maxAbsY, std::fabs(P.Y));
    }
    M.meanX = sumX / n;
    M.meanY = sumY / n;
    for (const TDPoint3D& P : Points) {
        const double x = P.X - M.meanX;
        const double y = P.Y - M.meanY;
        const double z = x * x + y * y;
        M.Mxx += x * x;
        M.Myy += y * y;
        M.Mxy += x * y;
        M.Mxz += x * z;
        M.Myz += y * z;
        M.Mzz += z * z;
    }
    M.Mxx /= n;
    M.Myy /= n;
    M.Mxy /= n;
    M.Mxz /= n;
    M.Myz /= n;
    M.Mzz /= n;
    return M;
}

bool MomentsFinite(const TMoments& M) {
    return std::isfinite(M.meanX) && std::isfinite(M.meanY) && std::isfinite(M.Mxx) &&
           std::isfinite(M.Myy) && std::isfinite(M.Mxy) && std::isfinite(M.Mxz) &&
           std::isfinite(M.Myz) && std::isfinite(M.Mzz);
}

// The points lie on one line when the determinant of their covariance does not exceed
// what rounding of the centred coordinates and of the sums can produce.
bool OnOneLine(const TMoments& M, std::size_t Count) {
    const double eps = std::numeric_limits<double>::epsilon();
    const double cov = M.Mxx * M.Myy - M.Mxy * M.Mxy;
    const double scale =
        M.Mxx * M.Myy + M.maxAbsX * std::sqrt(M.Mxx) * M.Myy + M.maxAbsY * std::sqrt(M.Myy) * M.Mxx;
    const double factor = 256.0 * eps * std::log2(static_cast<double>(Count) + 2.0);
    return !(cov > factor * scale);
}

struct TRoot {
    double t = 0.0;
    int steps = 0;
};

// Newton's method from t = 0 on P(t) with derivative D(t): at most 99 steps; a step
// that does not move t, leaves the finite numbers or does not reduce |P| is not taken.
template <typename TPoly, typename TDeriv> TRoot NewtonRoot(double A0, TPoly P, TDeriv D) {
    TRoot root;
    double y = A0;
    for (int iteration = 0; iteration < 99; ++iteration) {
        const double tNew = root.t - y / D(root.t);
        if (tNew == root.t || !std::isfinite(tNew)) {
            break;
        }
        const double yNew = P(tNew);
        if (!(std::fabs(yNew) < std::fabs(y))) {
            break;
        }
        root.t = tNew;
        y = yNew;
        ++root.steps;
    }
    return root;
}

struct TCentre {
    double xc = 0.0; // centre relative to the means
    double yc = 0.0;
    double radicand = 0.0; // the square of the radius
    TRoot root;
};

// Kasa: the normal equations solved by their Cholesky factor.
TCentre KasaCentre(const TMoments& M) {
    const double G11 = std::sqrt(M.Mxx);
    const double G12 = M.Mxy / G11;
    const double G22 = std::sqrt(M.Myy - G12 * G12);
    const double D1 = M.Mxz / G11;
    const double D2 = (M.Myz - D1 * G12) / G22;
    // Back substitution through the transposed factor. The widely copied closed form
    // subtracts G12 times the already halved C here, which shifts the centre whenever
    // Mxy is not 0 (even exact circle points are then missed); the full C is used.
    const double fullC = D2 / G22;
    const double C = fullC / 2.0;
    const double B = (D1 - G12 * fullC) / G11 / 2.0;
    TCentre centre;
    centre.xc = B;
    centre.yc = C;
    centre.radicand = B * B + C * C + M.Mxx + M.Myy;
    return centre;
}

// Pratt, Hyper (one polynomial, different radius) and Taubin: the root of the
// characteristic polynomial nearest 0 by Newton's method, then the centre.
TCentre NewtonCentre(const TMoments& M, bool Taubin, double RadiusSign) {
    const double Mz = M.Mxx + M.Myy;
    const double Cov = M.Mxx * M.Myy - M.Mxy * M.Mxy;
    const double Var = M.Mzz - Mz * Mz;
    const double A1 = Var * Mz + 4.0 * Cov * Mz - M.Mxz * M.Mxz - M.Myz * M.Myz;
    const double A0 = M.Mxz * (M.Mxz * M.Myy - M.Myz * M.Mxy) +
                      M.Myz * (M.Myz * M.Mxx - M.Mxz * M.Mxy) - Var * Cov;
    TCentre centre;
    if (Taubin) {
        const double A3 = 4.0 * Mz;
        const double A2 = -3.0 * Mz * Mz - M.Mzz;
        const double A22 = 2.0 * A2;
        const double A33 = 3.0 * A3;
        centre.root = NewtonRoot(
            A0, [&](double t) { return A0 + t * (A1 + t * (A2 + t * A3)); },
            [&](double t) { return A1 + t * (A22 + t * A33); });
    } else {
        const double A2 = 4.0 * Cov - 3.0 * Mz * Mz - M.Mzz;
        const double A22 = 2.0 * A2;
        centre.root = NewtonRoot(
            A0, [&](double t) { return A0 + t * (A1 + t * (A2 + 4.0 * t * t)); },
            [&](double t) { return A1 + t * (A22 + 16.0 * t * t); });
    }
    const double t = centre.root.t;
    const double DET = t * t - t * Mz + Cov;
    centre.xc = (M.Mxz * (M.Myy - t) - M.Myz * M.Mxy) / DET / 2.0;
    centre.yc = (M.Myz * (M.Mxx - t) - M.Mxz * M.Mxy) / DET / 2.0;
    // Pratt adds 2t, Hyper subtracts it, Taubin uses neither.
    centre.radicand = centre.xc * centre.xc + centre.yc * centre.yc + Mz + RadiusSign * 2.0 * t;
    return centre;
}

} // namespace

bool TCircleFitter::circleFittingKasa(const std::vector<TDPoint3D>& PointList) {
    return Fit(PointList, TFit::Kasa);
}
bool TCircleFitter::circleFittingPratt(const std::vector<TDPoint3D>& PointList) {
    return Fit(PointList, TFit::Pratt);
}
bool TCircleFitter::circleFittingTaubin(const std::vector<TDPoint3D>& PointList) {
    return Fit(PointList, TFit::Taubin);
}
bool TCircleFitter::circleFittingHyper(const std::vector<TDPoint3D>& PointList) {
    return Fit(PointList, TFit::Hyper);
}

bool TCircleFitter::Fit(const std::vector<TDPoint3D>& PointList, TFit Kind) {
    if (PointList.size() < 3) {
        FLastError =
            PointList.empty() ? TEvaluationError::_ee_empty : TEvaluationError::_ee_too_few_points;
        return false;
    }
    if (!AllXYFinite(PointList)) {
        FLastError = TEvaluationError::_ee_not_finite_input;
        return false;
    }
    const TMoments M = ComputeMoments(PointList);
    if (!MomentsFinite(M)) {
        FLastError = TEvaluationError::_ee_not_finite_result;
        return false;
    }
    if (OnOneLine(M, PointList.size())) {
        FLastError = TEvaluationError::_ee_collinear;
        return false;
    }
    const TCentre centre = Kind == TFit::Kasa     ? KasaCentre(M)
                           : Kind == TFit::Taubin ? NewtonCentre(M, true, 0.0)
                           : Kind == TFit::Pratt  ? NewtonCentre(M, false, 1.0)
                                                  : NewtonCentre(M, false, -1.0);
    const double xc = centre.xc;
    const double yc = centre.yc;
    const double radicand = centre.radicand;
    const TRoot root = centre.root;
    const double fx = xc + M.meanX;
    const double fy = yc + M.meanY;
    const double fr = std::sqrt(radicand);
    if (!std::isfinite(fx) || !std::isfinite(fy) || !std::isfinite(fr) || !(fr > 0.0)) {
        FLastError = radicand < 0.0 ? TEvaluationError::_ee_collinear
                                    : TEvaluationError::_ee_not_finite_result;
        return false;
    }
    FX = fx;
    FY = fy;
    FR = fr;
    meanX = M.meanX;
    meanY = M.meanY;
    Mxx = M.Mxx;
    Myy = M.Myy;
    Mxy = M.Mxy;
    Mxz = M.Mxz;
    Myz = M.Myz;
    Mzz = M.Mzz;
    FLastRoot = root.t;
    FLastIterations = root.steps;
    FLastError = TEvaluationError::_ee_none;
    return true;
}

} // namespace kyr5
