/*
 * Implements the shared base of the series controllers: the constructor connects the connection
 * timer to checkDetectorConnection, and FSeriesLock guards each read or change of the series list.
 * A stop ends in two steps. It is first claimed into FPendingStop under the lock. EndStop then
 * either posts FinishPendingStop to the main loop, guarded by the liveness token, or leaves the
 * devices and finishes at once. FinishPendingStop takes the pending stop out under the lock, so
 * any later caller finds nothing to do.
 */
#include "Measurement/BasicMeasController.h"

#include "Connection/ConnectionGlobal/Connection.h"
#include "Records/XMLHelper.h"

namespace kyr5 {

// Through this, each timer tick reaches the concrete controller's checkDetectorConnection.
TBasicMeasController::TBasicMeasController(TMeasurementType MeasurementType, TMainLoop* MainLoop)
    : FMeasurementConfig(MeasurementType),
      FDetectorConnectionTimer(MainLoop, TConnection::kLinkCheckMs,
                               [this] { checkDetectorConnection(); }) {}

TBasicMeasController::~TBasicMeasController() = default;

void TBasicMeasController::EndStop(bool Claimed, TMainLoop* MainLoop) {
    // Off the main thread only the caller that claimed the stop posts its completion. A caller
    // without a claim returns without leaving the devices.
    if (MainLoop != nullptr && !MainLoop->IsMainThread()) {
        if (Claimed)
            MainLoop->Post(FLiveness.Guard([this] { FinishPendingStop(); }));
        return;
    }
    // On the main thread the devices are left even when no stop is pending. Any pending stop is
    // then completed.
    DetachFromDevices();
    FinishPendingStop();
}

TMeasState TBasicMeasController::ConnectionLostStopState(bool Running) {
    if (!Running)
        return _ms_standby;
    FSignalController.connectionLost();
    return _ms_emergency_stop;
}

void TBasicMeasController::FinishPendingStop() {
    std::optional<TPendingStop> Stop;
    {
        std::lock_guard Lock(FSeriesLock);
        // The swap takes the stop and empties FPendingStop in one locked step, so only the first
        // of competing callers completes it. The completion runs after the lock is released.
        Stop.swap(FPendingStop);
    }
    if (!Stop)
        return;
    DetachFromDevices();
    CompleteStop(*Stop);
}

void TBasicMeasController::clearData() {
    std::lock_guard Lock(FSeriesLock);
    ClearSeriesLocked();
}

void TBasicMeasController::ClearSeriesLocked() {
    FSeriesData.clear();
    FMeasurementInfo.clearData();
}

bool TBasicMeasController::hasData() const {
    std::lock_guard Lock(FSeriesLock);
    return HasDataLocked();
}

bool TBasicMeasController::HasDataLocked() const {
    for (const auto& Series : FSeriesData)
        if (Series->RawPointCount() > 0)
            return true;
    return false;
}

// Without a raw point nothing can be lost, so the saved flag only matters once a point exists.
bool TBasicMeasController::checkIfDataSaved() const {
    return !hasData() || FIsDataSaved;
}

void TBasicMeasController::saveToXML(pugi::xml_node Xml) const {
    std::lock_guard Lock(FSeriesLock);
    pugi::xml_node Data = Xml.append_child("MeasurementData");
    TXMLHelper::AddIntegerAttribute(Data, "version", 1);
    TXMLHelper::AddIntegerAttribute(Data, "SeriesCount", static_cast<int>(FSeriesData.size()));
    // Each series is written with its position in the list, so the list order fixes the order in
    // the file.
    for (std::size_t i = 0; i < FSeriesData.size(); ++i)
        FSeriesData[i]->SaveToXML(Data, static_cast<int>(i));
}

TSeriesData& TBasicMeasController::AddSeries() {
    std::lock_guard Lock(FSeriesLock);
    FSeriesData.push_back(std::make_unique<TSeriesData>());
    return *FSeriesData.back();
}

TSeriesDataList TBasicMeasController::SnapshotSeries() const {
    std::lock_guard Lock(FSeriesLock);
    TSeriesDataList Copy;
    Copy.reserve(FSeriesData.size());
    for (const auto& Series : FSeriesData) {
        Copy.push_back(std::make_unique<TSeriesData>(*Series));
        // Assign leaves the smoothed deviation range out; a snapshot keeps every result.
        Copy.back()->SetAbsoluteDeviationSmoothed(Series->AbsoluteDeviationSmoothed());
    }
    return Copy;
}

std::size_t TBasicMeasController::SeriesCount() const {
    std::lock_guard Lock(FSeriesLock);
    return FSeriesData.size();
}

} // namespace kyr5
