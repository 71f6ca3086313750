#include "Evaluation/CircleErrorMeasurement.h"

#include <cmath>
#include <numbers>

#include "Common/TolerantCompare.h"
#include "Evaluation/TolerantSort.h"

namespace kyr5 {

namespace {

// Sorts (angle, deviation, 0) entries by the tolerant comparison of one coordinate,
// keeping the previous order among tolerantly equal entries.
void SortByCoordinate(std::vector<TDPoint3D>& List, double TDPoint3D::*Key) {
    TolerantSort(
        List, [Key](const TDPoint3D& a, const TDPoint3D& b) { return a.*Key < b.*Key; },
        [Key](const TDPoint3D& a, const TDPoint3D& b) { return TolerantEqual(a.*Key, b.*Key); },
        [Key](const TDPoint3D& a, const TDPoint3D& b) {
            return TolerantCompare(a.*Key, b.*Key) < 0;
        });
}

} // namespace

TCircleErrorMeasurement::TCircleErrorMeasurement() = default;

bool TCircleErrorMeasurement::Fail(TEvaluationError Error, int Series) {
    FLastError = Error;
    FFailedSeries = Series;
    return false;
}

void TCircleErrorMeasurement::clearData() {
    FErrorCoordinatesInPolarDetectorList.clear();
    FXZPointList.clear();
    FYZPointList.clear();
    FXZFittedPointList.clear();
    FYZFittedPointList.clear();
    FCentersAndZ.clear();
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
        return true;
    }
    for (std::size_t i = 0; i < FSeriesData->size(); ++i) {
        if (!EvaluateSeries(static_cast<int>(i))) {
            return false;
        }
    }
    if (FSeriesData->size() >= 2 && !evaluateSlope(FCentersAndZ)) {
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
    if ((*FSeriesData)[static_cast<std::size_t>(SeriesNumber)]->PointListXYZ().size() < 3) {
        return true;
    }
    if (!EvaluateSeries(SeriesNumber)) {
        return false;
    }
    return SlopeIfEnoughCentres();
}

bool TCircleErrorMeasurement::SlopeIfEnoughCentres() {
    if (FSeriesData->size() >= 2 && FCentersAndZ.size() > 1 && !evaluateSlope(FCentersAndZ)) {
        return Fail(FLastError, -1);
    }
    return true;
}

bool TCircleErrorMeasurement::EvaluateSeries(int Index) {
    TSeriesData& series = *(*FSeriesData)[static_cast<std::size_t>(Index)];
    std::vector<TDPoint3D>& points = series.PointListXYZ();
    if (FRndtMode && !NormalizeYAxis(points)) {
        return Fail(TEvaluationError::_ee_zero_extent, Index);
    }
    if (!FCircleFitter.circleFittingHyper(points)) {
        return Fail(FCircleFitter.LastError(), Index);
    }
    FXCenter = FCircleFitter.FX;
    FYCenter = FCircleFitter.FY;
    FRadius = FCircleFitter.FR;
    if (!evaluateAngularErrorForSeries(points)) {
        return Fail(FCircleSmoother.LastError(), Index);
    }
    FXZPointList.emplace_back(FZ, FXCenter, 0.0);
    FYZPointList.emplace_back(FZ, FYCenter, 0.0);
    StoreIntoSeries(series);
    if (series.IsValid()) {
        FCentersAndZ.emplace_back(series.XCenter, series.YCenter, series.Z);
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
        const double d = std::sqrt(dx * dx + dy * dy) - FRadius; // positive outside
        // 0/360 degrees point to -X from the centre.
        const double angle = std::atan2(dy, dx) * 180.0 / std::numbers::pi + 180.0;
        if (!std::isfinite(d) || !std::isfinite(angle)) {
            break; // an arithmetic failure ends the list; the points before it stay
        }
        list.emplace_back(angle, d, 0.0);
    }
    FZ = Points.front().Z;
    SortByCoordinate(list, &TDPoint3D::Y);
    if (!FCircleSmoother.smoothCircle(list, FAngleRangeToSmooth)) {
        return false;
    }
    FMaxDeviation = list.back().Y;
    FAngleForMaxDeviation = list.back().X;
    FMinDeviation = list.front().Y;
    FAngleForMinDeviation = list.front().X;
    SortByCoordinate(list, &TDPoint3D::X);
    return true;
}

void TCircleErrorMeasurement::StoreIntoSeries(TSeriesData& Series) const {
    Series.Radius = FRadius;
    Series.XCenter = FXCenter;
    Series.YCenter = FYCenter;
    Series.Z = FZ;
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
