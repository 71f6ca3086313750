/*
 * Implements the circular controller: it starts with empty data and averaging off, builds each
 * point from the detector's X and Y plus the stage Z, and can split the last recording into two
 * series. ContidionalSeriesCalculation holds the series lock while it plans a cut with
 * PlanCircularCut, drops the recording if no cut is possible, or replaces it with the two cut
 * series. RecordCut then stores the cut's marker indices in the debug helper.
 */
#include "Circular/CircularMeasController.h"

#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Common/ServiceMode.h"

namespace kyr5 {

namespace {

// A cut is tried only when the recording has at least this many points and also more than
// kMinAutomaticPoints, so the larger of the two limits applies.
constexpr std::size_t kMinSeriesPoints = 100;

} // namespace

TCircularMeasController::TCircularMeasController(const TMeasDevices& Devices)
    : TCircleSeriesController(_mt_circural, Devices,
                              std::make_unique<TCircularMesControllerDBG>(this),
                              kAveragingByDefault) {
    clearData();
}

TDPoint3D TCircularMeasController::CapturePoint(const TXYDataValues& Values, double Z) const {
    return {Values.FX, Values.FY, Z};
}

void TCircularMeasController::ContidionalSeriesCalculation() {
    // The lock is held for the whole method, so the last recording cannot change between reading
    // it and replacing it.
    auto Lock = LockSeries();
    if (FSeriesData.empty())
        return;
    const TSeriesData& Last = *FSeriesData.back();
    const std::size_t n = Last.PointListXYZRaw().size();
    // For example, with n = 99 the method returns here and the recording stays uncut.
    if (n < kMinSeriesPoints || n <= static_cast<std::size_t>(kMinAutomaticPoints))
        return;
    const auto Cut = PlanCircularCut(Last.PointListXYZRaw());
    if (!Cut) {
        Log().warn("Circular recording of {} points starts moving too late; it is dropped", n);
        FSeriesData.pop_back();
        return;
    }
    std::vector<std::unique_ptr<TSeriesData>> Series;
    // The first turn gets the start position as its Z and the second gets the end position, so the
    // order of the two push_back calls sets which series is which.
    Series.push_back(CutSeries(Last, Cut->First, FMeasurementConfig.StartPosition()));
    Series.push_back(CutSeries(Last, Cut->Second, FMeasurementConfig.EndPosition()));
    RecordCut(Last, *Cut);
    ReplaceLastSeriesLocked(std::move(Series), FMeasurementConfig.NumberOfStages());
}

void TCircularMeasController::RecordCut(const TSeriesData& Recording, const TCircularCut& Cut) {
    TMesControllerDBG& D = Debug();
    const bool Service = IsServiceMode();
    // Each cut adds three markers to the list, or five in service mode, where the pause start and
    // end come between the start marker and the two stop markers.
    D.listOfSeries.push_back(Cut.Bounds.Start);
    if (Service) {
        D.listOfSeries.push_back(Cut.PauseStart);
        D.listOfSeries.push_back(Cut.PauseEnd);
    }
    D.listOfSeries.push_back(Cut.Bounds.Stop - kReferenceSpan);
    D.listOfSeries.push_back(Cut.Bounds.Stop);
    if (Service)
        D.RecordRecording(Recording.PointListXYZRaw(), Cut.Bounds);
}

} // namespace kyr5
