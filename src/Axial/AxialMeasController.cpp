/*
 * Turns detector readings into millimetre points for the axial measurement, cuts an automatic
 * recording into reference and stage series, and keeps the X and Y centre trends per reference
 * method. The base series controller calls the overrides: CapturePoint per point,
 * ContidionalSeriesCalculation after recording, and StoreTrend and ClearTrends while evaluating.
 * The getters pick from a copy of FTrends taken under the series lock. The uncertainty getters
 * scale TrendUncertainty into the same units as the trends.
 */
#include "Axial/AxialMeasController.h"

#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Common/ServiceMode.h"
#include "Evaluation/Uncertainty.h"

namespace kyr5 {

namespace {

// Fewer points than this make no series worth evaluating.
constexpr std::size_t kMinSeriesPoints = 100;

double ByMethod(int idx, double EndPoints, double LeastSquares, double MinimumZone) {
    switch (idx) {
    case 0:
        return EndPoints;
    case 1:
        return LeastSquares;
    case 2:
        return MinimumZone;
    default:
        return 0.0;
    }
}

} // namespace

TAxialMeasController::TAxialMeasController(const TMeasDevices& Devices)
    : TCircleSeriesController(_mt_axial, Devices, std::make_unique<TAxialMesControllerDBG>(this),
                              kAveragingByDefault) {
    clearData();
}

// Only X and Y come from the detector; Z is the axial position passed in, so each point pairs a
// converted beam position with the stage it was taken at.
TDPoint3D TAxialMeasController::CapturePoint(const TXYDataValues& Values, double Z) const {
    return {FConverter.ConvertRawValueToDistance(Values.FX),
            FConverter.ConvertRawValueToDistance(Values.FY), Z};
}

bool TAxialMeasController::DetectorSelectionAccepted() const {
    return DetectorSelectionIsDevice(FDevices) || SimulatedBeamSourceRunning();
}

// A running simulated beam source counts as connected even when the device link reports lost.
bool TAxialMeasController::DetectorConnectionLost() {
    return DetectorLinkLost(FDevices) && !SimulatedBeamSourceRunning();
}

// The series lock is held for the whole method, so the last series cannot change between the size
// checks, the cut and the replacement.
void TAxialMeasController::ContidionalSeriesCalculation() {
    auto Lock = LockSeries();
    if (FSeriesData.empty())
        return;
    const TSeriesData& Last = *FSeriesData.back();
    const std::size_t n = Last.PointListXYZRaw().size();
    if (n < kMinSeriesPoints)
        return;
    if (FMeasurementConfig.PointCaptureMethod() == pcm_manual) {
        EvaluateLastSeriesLocked();
        return;
    }
    if (n <= static_cast<std::size_t>(kMinAutomaticPoints))
        return;
    const int N = FMeasurementConfig.NumberOfStages();
    const auto Cut = PlanAxialCut(Last.PointListXYZRaw(), N);
    if (!Cut) {
        Log().warn("Automatic axial recording of {} points could not be cut into {} stages; "
                   "it stays as recorded",
                   n, N);
        return;
    }
    const double Start = FMeasurementConfig.StartPosition();
    const double End = FMeasurementConfig.EndPosition();
    // The replacement keeps the order start reference, N stages, end reference: N + 2 series.
    // Worked: Start 0, End 400 and N 3 put the stages at Z 80, 160 and 240 and the end reference
    // at 400.
    std::vector<std::unique_ptr<TSeriesData>> Series;
    Series.push_back(CutSeries(Last, Cut->StartReference, Start));
    for (int k = 0; k < N; ++k)
        Series.push_back(CutSeries(Last, Cut->Stages[static_cast<std::size_t>(k)],
                                   Start + (k + 1) * (End - Start) / (N + 2)));
    Series.push_back(CutSeries(Last, Cut->EndReference, End));
    // The cut is recorded from the full recording before ReplaceLastSeriesLocked swaps it for the
    // cut series.
    RecordCut(Last, *Cut);
    ReplaceLastSeriesLocked(std::move(Series), N);
}

// Writes the cut's boundary indices into the debug record: the start bound and the end reference's
// first and last index always, and each stage's first index and the raw recording only in service
// mode.
void TAxialMeasController::RecordCut(const TSeriesData& Recording, const TAxialCut& Cut) {
    TMesControllerDBG& D = Debug();
    const bool Service = IsServiceMode();
    D.listOfSeries.push_back(Cut.Bounds.Start);
    if (Service)
        for (const TIndexRange& Stage : Cut.Stages)
            D.listOfSeries.push_back(Stage.First);
    D.listOfSeries.push_back(Cut.EndReference.First);
    D.listOfSeries.push_back(Cut.EndReference.Last);
    if (Service)
        D.RecordRecording(Recording.PointListXYZRaw(), Cut.Bounds);
}

// Slopes are stored as given in mm/m, offsets after conversion to the deviation display unit. This
// writes FTrends without taking the lock itself, while Trends reads it under LockSeries.
void TAxialMeasController::StoreTrend(TTrendMethod Method, bool IsX, double SlopeMMOverM,
                                      double Offset) {
    const double Converted = OffsetInDisplayUnit(Offset);
    TAxialTrends& T = FTrends;
    switch (Method) {
    case TTrendMethod::_tm_least_squares:
        (IsX ? T.XLeastSquareTrend : T.YLeastSquareTrend) = SlopeMMOverM;
        (IsX ? T.XLeastSquareOffset : T.YLeastSquareOffset) = Converted;
        break;
    case TTrendMethod::_tm_end_points:
        (IsX ? T.XEndPointsTrend : T.YEndPointsTrend) = SlopeMMOverM;
        (IsX ? T.XEndPointsOffset : T.YEndPointsOffset) = Converted;
        break;
    case TTrendMethod::_tm_minimum_zone:
        (IsX ? T.XMinimumZoneTrend : T.YMinimumZoneTrend) = SlopeMMOverM;
        (IsX ? T.XMinimumZoneOffset : T.YMinimumZoneOffset) = Converted;
        break;
    }
}

TAxialTrends TAxialMeasController::Trends() const {
    auto Lock = LockSeries();
    return FTrends;
}

double TAxialMeasController::getXSlope(int idx) const {
    const TAxialTrends T = Trends();
    return ByMethod(idx, T.XEndPointsTrend, T.XLeastSquareTrend, T.XMinimumZoneTrend);
}

double TAxialMeasController::getYSlope(int idx) const {
    const TAxialTrends T = Trends();
    return ByMethod(idx, T.YEndPointsTrend, T.YLeastSquareTrend, T.YMinimumZoneTrend);
}

double TAxialMeasController::getXOffset(int idx) const {
    const TAxialTrends T = Trends();
    return ByMethod(idx, T.XEndPointsOffset, T.XLeastSquareOffset, T.XMinimumZoneOffset);
}

double TAxialMeasController::getYOffset(int idx) const {
    const TAxialTrends T = Trends();
    return ByMethod(idx, T.YEndPointsOffset, T.YLeastSquareOffset, T.YMinimumZoneOffset);
}

// With no display-unit callback set, offsets come out in micrometres.
double TAxialMeasController::OffsetInDisplayUnit(double Offset) const {
    const TUnit Unit = FDevices.DeviationDisplayUnit ? FDevices.DeviationDisplayUnit() : TUnit::_um;
    return FConverter.ConvertDistance(Unit, Offset);
}

// The centres are in millimetres against Z in millimetres: a dimensionless slope is
// 1000 mm/m.
double TAxialMeasController::getXSlopeUncertainty(int idx) const {
    // Worked: a slope uncertainty of 0.000002 mm per mm becomes 0.002 mm/m, and is expanded after
    // that scaling.
    return ExpandedUncertainty(TrendUncertainty(idx, true).Slope * 1000.0);
}

double TAxialMeasController::getYSlopeUncertainty(int idx) const {
    return ExpandedUncertainty(TrendUncertainty(idx, false).Slope * 1000.0);
}

double TAxialMeasController::getXOffsetUncertainty(int idx) const {
    // Offsets are expanded first and converted to the display unit afterwards, as StoreTrend
    // converts the offsets themselves.
    return OffsetInDisplayUnit(ExpandedUncertainty(TrendUncertainty(idx, true).Offset));
}

double TAxialMeasController::getYOffsetUncertainty(int idx) const {
    return OffsetInDisplayUnit(ExpandedUncertainty(TrendUncertainty(idx, false).Offset));
}

} // namespace kyr5
