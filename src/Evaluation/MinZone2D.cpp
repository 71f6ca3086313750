/*
 * Finds the minimum zone of a plane point series. The series is checked and its convex hull built,
 * then one line is laid per consecutive pair of the closed hull list, and FarthestPerEdge finds
 * each edge's farthest hull point. The edge whose farthest point is nearest becomes StraightLine1,
 * the parallel through that point becomes StraightLine2, and the line half way between them is the
 * mean line. Calculate resets every result first, so the zone accessors hold values only after its
 * latest successful call, and the slope readers all derive from the mean line.
 */
#include "Evaluation/MinZone2D.h"

#include <cmath>

#include "Common/Assert.h"
#include "Common/TolerantCompare.h"
#include "Converter/AngleConverter.h"
#include "Evaluation/MinZoneSearch.h"

namespace kyr5 {

namespace {

constexpr const char* kSource = "Evaluation/MinZone2D";
// Beyond this magnitude the products in the line coefficients and distances overflow.
constexpr double kLargestCoordinate = 1e150;

} // namespace

TMinZone2D::TMinZone2D(const std::vector<TDoubleCoord>* TeeChart3DPointSeries)
    : FTeeChart3DPointSeries(TeeChart3DPointSeries) {}

// All finiteness checks run over the whole series before any magnitude check, so a series holding
// both a NaN and a coordinate beyond 1e150 reports _ee_not_finite_input.
TEvaluationError TMinZone2D::CheckSeries() const {
    if (FTeeChart3DPointSeries == nullptr || FTeeChart3DPointSeries->empty()) {
        return TEvaluationError::_ee_empty;
    }
    for (const TDoubleCoord& P : *FTeeChart3DPointSeries) {
        if (!std::isfinite(P.x) || !std::isfinite(P.y)) {
            return TEvaluationError::_ee_not_finite_input;
        }
    }
    for (const TDoubleCoord& P : *FTeeChart3DPointSeries) {
        if (std::fabs(P.x) > kLargestCoordinate || std::fabs(P.y) > kLargestCoordinate) {
            return TEvaluationError::_ee_not_finite_result;
        }
    }
    return TEvaluationError::_ee_none;
}

bool TMinZone2D::Calculate() {
    // Resetting before the checks means any failed call leaves no zone lines, an empty line list
    // and MaxDistance at kNoZoneWidth, so HasZone reads false.
    FreeZoneLines();
    FLineList.clear();
    FMaxDistance = kNoZoneWidth;
    FMaxLineId = 0;
    FMaxPointId = 0;
    FLastError = CheckSeries();
    if (FLastError != TEvaluationError::_ee_none) {
        return false;
    }
    FConvexHull.Restart(*FTeeChart3DPointSeries);
    if (!FConvexHull.GenerateConvexHull2D()) {
        FLastError = TEvaluationError::_ee_empty;
        return false;
    }
    const std::vector<TDoubleCoord>& hull = FConvexHull.ConvexHullPointList();
    // The hull list is closed (its last entry repeats the first), so h entries give h - 1 edges,
    // and edge i runs from hull[i] to hull[i + 1].
    FLineList.reserve(hull.size() - 1);
    for (std::size_t i = 0; i + 1 < hull.size(); ++i) {
        FLineList.emplace_back(hull[i], hull[i + 1]);
    }
    // When no edge qualifies, FMaxLineId and FMaxPointId stay 0, so edge 0 and hull point 0 are
    // used below.
    ChooseZoneEdge();
    const TStraightLine& edge = FLineList[static_cast<std::size_t>(FMaxLineId)];
    if (edge.IsNull() || TolerantEqual(edge.B(), 0.0)) {
        // Every x tolerantly equal (or a single point): edge 0 is vertical or null.
        FLastError = FTeeChart3DPointSeries->size() == 1 ? TEvaluationError::_ee_too_few_points
                                                         : TEvaluationError::_ee_equal_x;
        return false;
    }
    // The mean line keeps the edge's A and B and averages the two C values, so it lies half way
    // between the parallels; for example, C of -2 and -6 give a mean C of -4.
    FStraightLine1 = edge;
    FStraightLine2 =
        edge.GetParallelStraightLineGoingThroughPoint(hull[static_cast<std::size_t>(FMaxPointId)]);
    FMeanLine = TStraightLine(edge.A(), edge.B(), (edge.C() + FStraightLine2->C()) / 2.0);
    return true;
}

// An edge qualifies when its kept distance is tolerantly above 0 (null edges keep v = -1) and
// tolerantly below the best so far, which starts at kNoZoneWidth. The strict test keeps the first
// of tolerantly equal widths: distances 3, 2, 2 pick edge 1.
void TMinZone2D::ChooseZoneEdge() {
    const std::vector<TEdgeFarthest> farthest =
        FarthestPerEdge(FConvexHull.ConvexHullPointList(), FLineList);
    for (std::size_t i = 0; i < farthest.size(); ++i) {
        const double v = farthest[i].v;
        if (TolerantCompare(v, 0.0) == 1 && TolerantCompare(FMaxDistance, v) == 1) {
            FMaxDistance = v;
            FMaxLineId = static_cast<int>(i);
            FMaxPointId = farthest[i].j;
        }
    }
}

void TMinZone2D::FreeZoneLines() {
    FStraightLine1.reset();
    FStraightLine2.reset();
    FMeanLine.reset();
}

// Each accessor asserts rather than returning an absent line, so callers must check HasZone or
// Calculate's result first.
const TStraightLine& TMinZone2D::StraightLine1() const {
    KYR5_ASSERT(FStraightLine1.has_value(), "StraightLine1 - no zone was calculated", kSource);
    return *FStraightLine1;
}

const TStraightLine& TMinZone2D::StraightLine2() const {
    KYR5_ASSERT(FStraightLine2.has_value(), "StraightLine2 - no zone was calculated", kSource);
    return *FStraightLine2;
}

const TStraightLine& TMinZone2D::MeanLine() const {
    KYR5_ASSERT(FMeanLine.has_value(), "MeanLine - no zone was calculated", kSource);
    return *FMeanLine;
}

double TMinZone2D::SlopeAngle() const {
    const TStraightLine& mean = MeanLine();
    // Calculate refuses an edge whose B is tolerantly 0, and the mean line takes B from that edge,
    // so a present mean line never divides by zero here.
    return std::atan(mean.A() / (-mean.B()));
}

double TMinZone2D::SlopeAngleInMMOverM() const {
    // The tangent is the rise per unit of X; times 1000, an angle whose tangent is 0.0005 reads
    // 0.5.
    return std::tan(SlopeAngle()) * 1000.0;
}

double TMinZone2D::SlopeAngleAsec() const {
    return TAngleConverter().RadToASec(SlopeAngle());
}

} // namespace kyr5
