/*
 * Evaluates circularity along a set of series, each a ring of XY points at one Z. For each series
 * EvaluateSeries fits a circle and its uncertainty. It converts the points to (angle, radial
 * deviation) entries, smooths them with FCircleSmoother, records the extreme deviations and copies
 * everything into the series. Centres of valid series accumulate in FCentersAndZ together with
 * their uncertainties. With at least two series, SlopeOfCentres fits X(Z) and Y(Z) lines through
 * them and propagates the uncertainties. The accumulated lists grow until clearData is called, and
 * Fail records the error with the failing series index (-1 for the trend).
 */
#include "Evaluation/CircleErrorMeasurement.h"

#include <cmath>
#include <numbers>
#include <utility>

#include "Common/TolerantCompare.h"
#include "Evaluation/TolerantSort.h"
#include "Evaluation/Uncertainty.h"

namespace kyr5 {

namespace {

// Sorts (angle, deviation, 0) entries by the tolerant comparison of one coordinate,
// keeping the previous order among tolerantly equal entries.
void SortByCoordinate(std::vector<TDPoint3D>& List, double TDPoint3D::*Key) {
    // Key, equality and ordering all read the same coordinate through the member pointer.
    TolerantSort(
        List, [Key](const TDPoint3D& a) { return a.*Key; },
        [Key](const TDPoint3D& a, const TDPoint3D& b) { return TolerantEqual(a.*Key, b.*Key); },
        [Key](const TDPoint3D& a, const TDPoint3D& b) {
            return TolerantCompare(a.*Key, b.*Key) < 0;
        });
}

// The first and last entries of the list sorted by deviation (tolerant comparison,
// stable): the earliest entry tolerantly equal to the smallest deviation and the latest
// one tolerantly equal to the largest. Found in one pass instead of a sort, since the
// list is sorted by angle next.
std::pair<const TDPoint3D*, const TDPoint3D*>
DeviationExtremes(const std::vector<TDPoint3D>& List) {
    // The first pass finds strict extremes. The later passes widen them to tolerantly equal
    // values: the earliest match for the minimum and the latest match for the maximum. Reading
    // List.front() requires a non-empty list.
    const TDPoint3D* lowest = &List.front();
    const TDPoint3D* highest = &List.front();
    for (const TDPoint3D& P : List) {
        lowest = P.Y < lowest->Y ? &P : lowest;
        highest = P.Y > highest->Y ? &P : highest;
    }
    const double minimum = lowest->Y;
    const double maximum = highest->Y;
    for (const TDPoint3D& P : List) {
        if (TolerantEqual(P.Y, minimum)) {
            lowest = &P;
            break;
        }
    }
    for (const TDPoint3D& P : List) {
        highest = TolerantEqual(P.Y, maximum) ? &P : highest;
    }
    return {lowest, highest};
}

} // namespace

TCircleErrorMeasurement::TCircleErrorMeasurement() = default;

// Returns false so callers can write return Fail(...).
bool TCircleErrorMeasurement::Fail(TEvaluationError Error, int Series) {
    FLastError = Error;
    FFailedSeries = Series;
    return false;
}

void TCircleErrorMeasurement::clearData() {
    // Centres, uncertainties and point lists are appended by every evaluated series, so this must
    // run before a fresh evaluation.
    FErrorCoordinatesInPolarDetectorList.clear();
    FXZPointList.clear();
    FYZPointList.clear();
    FXZFittedPointList.clear();
    FYZFittedPointList.clear();
    FCentersAndZ.clear();
    FCentreUncertainties.clear();
    FXTrendUncertainty = FYTrendUncertainty = TLineUncertainty{};
    FCircleUncertainty = TCircleUncertainty{};
    FSlopeInDegrees = FSlopeInMMOverM = 0.0;
    FXSlopeInMMOverM = FYSlopeInMMOverM = FXSlopeInRadians = FYSlopeInRadians = 0.0;
    FXDirectCoefficient = FYDirectCoefficient = FXFreeWord = FYFreeWord = 0.0;
    FXCenter = FYCenter = FZ = FRadius = 0.0;
    FXCenterCompensated = FYCenterCompensated = 0.0;
    FMaxDeviation = FMinDeviation = FAngleForMaxDeviation = FAngleForMinDeviation = 0.0;
    FLastError = TEvaluationError::_ee_none;
    FFailedSeries = -1;
}

bool TCircleErrorMeasurement::evaluateDataForAllSeries() {
    FLastError = TEvaluationError::_ee_none;
    FFailedSeries = -1;
    if (FSeriesData == nullptr) {
        // Without series data there is nothing to evaluate, which counts as success.
        return true;
    }
    for (std::size_t i = 0; i < FSeriesData->size(); ++i) {
        if (!EvaluateSeries(static_cast<int>(i))) {
            // Fail already recorded the error and the index of the series that stopped the loop.
            return false;
        }
    }
    if (FSeriesData->size() >= 2 && !SlopeOfCentres()) {
        // The error from the trend fit is kept, and the series index becomes -1 because no single
        // series failed.
        return Fail(FLastError, -1);
    }
    return true;
}

bool TCircleErrorMeasurement::evaluateDataForOneSeries(int SeriesNumber) {
    FLastError = TEvaluationError::_ee_none;
    FFailedSeries = -1;
    if (FSeriesData == nullptr || FSeriesData->empty()) {
        return true;
    }
    if (SeriesNumber < 0 || static_cast<std::size_t>(SeriesNumber) >= FSeriesData->size()) {
        return Fail(TEvaluationError::_ee_index_out_of_range, SeriesNumber);
    }
    // A series with fewer than three points is skipped as success, since a circle needs at least
    // three points.
    if ((*FSeriesData)[static_cast<std::size_t>(SeriesNumber)]->PointListXYZ().size() < 3) {
        return true;
    }
    if (!EvaluateSeries(SeriesNumber)) {
        return false;
    }
    return SlopeIfEnoughCentres();
}

bool TCircleErrorMeasurement::SlopeIfEnoughCentres() {
    // Invalid series add no centre, so a trend needs more than one stored centre as well as two or
    // more series.
    if (FSeriesData->size() >= 2 && FCentersAndZ.size() > 1 && !SlopeOfCentres()) {
        return Fail(FLastError, -1);
    }
    return true;
}

// The centre trend and its uncertainty: the trend's lines are least-squares lines through
// the centres, whose Y values (the centres) carry the uncertainties of their circle fits.
bool TCircleErrorMeasurement::SlopeOfCentres() {
    if (!evaluateSlope(FCentersAndZ)) {
        return false;
    }
    std::vector<double> uX;
    std::vector<double> uY;
    // The uncertainties were appended together with FCentersAndZ, so they line up with the fitted
    // points one to one.
    for (const TDPoint3D& u : FCentreUncertainties) {
        uX.push_back(u.X);
        uY.push_back(u.Y);
    }
    FXTrendUncertainty = PropagateLine(LeastSquaresWeights(FXZFittedPointList), uX);
    FYTrendUncertainty = PropagateLine(LeastSquaresWeights(FYZFittedPointList), uY);
    return true;
}

double TCircleErrorMeasurement::SlopeInRadiansUncertainty() const {
    // The total tilt is arctan of the length of the two slopes.
    const double ax = std::tan(FXSlopeInRadians);
    const double ay = std::tan(FYSlopeInRadians);
    const double Length =
        MagnitudeUncertainty(ax, FXTrendUncertainty.Slope, ay, FYTrendUncertainty.Slope);
    // The derivative of arctan(L) is 1/(1+L²) with L² = ax²+ay². At zero tilt the result is just
    // the length's uncertainty.
    return Length / (1.0 + ax * ax + ay * ay);
}

bool TCircleErrorMeasurement::EvaluateSeries(int Index) {
    TSeriesData& series = *(*FSeriesData)[static_cast<std::size_t>(Index)];
    std::vector<TDPoint3D>& points = series.PointListXYZ();
    // With FRndtMode set, Y is rescaled to X's extent before the fit. A zero Y extent fails the
    // series.
    if (FRndtMode && !NormalizeYAxis(points)) {
        return Fail(TEvaluationError::_ee_zero_extent, Index);
    }
    if (!FCircleFitter.circleFittingHyper(points)) {
        return Fail(FCircleFitter.LastError(), Index);
    }
    // The members are read by the angular evaluation and StoreIntoSeries that follow.
    FXCenter = FCircleFitter.FX;
    FYCenter = FCircleFitter.FY;
    FRadius = FCircleFitter.FR;
    FCircleUncertainty = CircleFitUncertainty(points, FXCenter, FYCenter, FRadius);
    if (!evaluateAngularErrorForSeries(points)) {
        return Fail(FCircleSmoother.LastError(), Index);
    }
    // Every fitted series adds a centre here, whereas only valid series reach FCentersAndZ below.
    FXZPointList.emplace_back(FZ, FXCenter, 0.0);
    FYZPointList.emplace_back(FZ, FYCenter, 0.0);
    StoreIntoSeries(series);
    if (series.IsValid()) {
        FCentersAndZ.emplace_back(series.XCenter, series.YCenter, series.Z);
        FCentreUncertainties.emplace_back(series.XCenterUncertainty, series.YCenterUncertainty,
                                          0.0);
    }
    return true;
}

bool TCircleErrorMeasurement::evaluateAngularErrorForSeries(const std::vector<TDPoint3D>& Points) {
    std::vector<TDPoint3D>& list = FErrorCoordinatesInPolarDetectorList;
    list.clear();
    if (Points.size() < 2) {
        return true;
    }
    list.reserve(Points.size());
    for (const TDPoint3D& P : Points) {
        const double dx = P.X - FXCenter;
        const double dy = P.Y - FYCenter;
        // With radius 10, a point 10.2 from the centre gives a deviation of +0.2.
        const double d = std::sqrt(dx * dx + dy * dy) - FRadius; // positive outside
        // 0/360 degrees point to -X from the centre.
        const double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi + 180.0;
        if (!std::isfinite(d) || !std::isfinite(angle)) {
            break; // an arithmetic failure ends the list; the points before it stay
        }
        list.emplace_back(angle, d, 0.0);
    }
    // The series' Z is taken from its first point.
    FZ = Points.front().Z;
    if (!FCircleSmoother.smoothCircle(list, FAngleRangeToSmooth)) {
        return false;
    }
    // Extremes are taken before sorting by angle, because their pointers would refer to other
    // entries after the sort. Their values are copied out at once.
    const auto [lowest, highest] = DeviationExtremes(list);
    FMaxDeviation = highest->Y;
    FAngleForMaxDeviation = highest->X;
    FMinDeviation = lowest->Y;
    FAngleForMinDeviation = lowest->X;
    SortByCoordinate(list, &TDPoint3D::X);
    return true;
}

void TCircleErrorMeasurement::StoreIntoSeries(TSeriesData& Series) const {
    Series.Radius = FRadius;
    Series.XCenter = FXCenter;
    Series.YCenter = FYCenter;
    Series.Z = FZ;
    Series.XCenterUncertainty = FCircleUncertainty.XCenter;
    Series.YCenterUncertainty = FCircleUncertainty.YCenter;
    Series.RadiusUncertainty = FCircleUncertainty.Radius;
    Series.MaxDeviation = FMaxDeviation;
    Series.MinDeviation = FMinDeviation;
    Series.AngleForMaxDeviation = FAngleForMaxDeviation;
    Series.AngleForMinDeviation = FAngleForMinDeviation;
    Series.SetMaxDeviationSmoothed(FCircleSmoother.MaxValue());
    Series.SetMinDeviationSmoothed(FCircleSmoother.MinValue());
    Series.SetAbsoluteDeviationSmoothed(FCircleSmoother.AbsoluteDeviation());
    Series.ErrorCoordinatesinPolarDetectorList() = FErrorCoordinatesInPolarDetectorList;
    Series.SmoothErrorList() = FCircleSmoother.SmoothErrorList();
}

} // namespace kyr5
