#pragma once

#include <atomic>
#include <cstddef>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <pugixml.hpp>

#include "Common/LivenessToken.h"
#include "Common/MainLoop.h"
#include "Common/MainLoopTimer.h"
#include "Common/Subject.h"
#include "Measurement/MeasState.h"
#include "Measurement/SignalController.h"
#include "Records/MeasurementConfig.h"
#include "Records/MeasurementInfo.h"
#include "Records/SeriesData.h"
#include "Records/SeriesDataOwner.h"

namespace kyr5 {

// What every series-based measurement controller shares: the measured series, the
// configuration and information of the measurement, its state, the beam-continuity watch
// and the one-second detector connection timer. It watches the detector's records and is
// watched by its view.
//
// Threads: points are appended on the detector's receiving thread while the main thread
// runs commands, evaluates and reads. The series list has one mutex (LockSeries); every
// access from outside goes through a snapshot (SnapshotSeries, WithSeries). SeriesData()
// hands out the list itself for the file operations, which run on the main thread while no
// capture runs.
class TBasicMeasController : public TDualLink, public TSeriesDataOwner {
public:
    ~TBasicMeasController() override;
    TBasicMeasController(const TBasicMeasController&) = delete;
    TBasicMeasController& operator=(const TBasicMeasController&) = delete;

    // Capture (the concrete controllers); nothing here.
    void Notify(TObject* Subject) override {}
    // Runs on each tick of the connection timer.
    virtual void checkDetectorConnection() = 0;
    virtual bool saveFile(const std::filesystem::path& path) = 0;
    // Frees the series and clears the measurement information.
    virtual void clearData();
    virtual void evaluateDataForOneSeries(int index) = 0;
    // True when there is nothing to lose: no data, or the data were saved or loaded.
    virtual bool checkIfDataSaved() const;
    virtual bool loadFile(const std::filesystem::path& path) = 0;

    // Whether some series holds a raw point.
    bool hasData() const;
    // A "MeasurementData" child (version 1, SeriesCount) with every series and its index.
    void saveToXML(pugi::xml_node Xml) const;

    // TSeriesDataOwner, for the measurement files.
    TMeasurementInfo& MeasurementInfo() override { return FMeasurementInfo; }
    TMeasurementConfig& MeasurementConfig() override { return FMeasurementConfig; }
    TSeriesDataList& SeriesData() override { return FSeriesData; }
    TSeriesData& AddSeries() override;
    void NotifyDataObservers() override { NotifyAllObservers(); }

    TMeasState MeasurementState() const { return FMeasurementState.load(); }
    // The reason of the last stop (_ms_finished, _ms_emergency_stop or _ms_standby), kept
    // until the next start; _ms_standby before any stop. A view whose redraw is queued
    // reads it after the state has returned to standby.
    TMeasState LastStopState() const { return FLastStopState.load(); }
    bool IsDataSaved() const { return FIsDataSaved.load(); }
    TSignalController& SignalController() { return FSignalController; }
    const TSignalController& SignalController() const { return FSignalController; }
    bool IsConnectionTimerEnabled() const { return FDetectorConnectionTimer.Enabled(); }

    // Deep copies of the series, taken under the series lock.
    TSeriesDataList SnapshotSeries() const;
    std::size_t SeriesCount() const;
    // Runs Reader on the series list under the series lock (no copy). Reader must not call
    // back into the controller.
    template <typename TReader> auto WithSeries(TReader&& Reader) const {
        std::lock_guard Lock(FSeriesLock);
        return Reader(static_cast<const TSeriesDataList&>(FSeriesData));
    }

protected:
    TBasicMeasController(TMeasurementType MeasurementType, TMainLoop* MainLoop);

    std::unique_lock<std::mutex> LockSeries() const { return std::unique_lock(FSeriesLock); }
    // clearData's work on the list; the caller holds the series lock.
    void ClearSeriesLocked();
    bool HasDataLocked() const;
    void SetDataSaved(bool Value) { FIsDataSaved = Value; }
    void SetMeasurementState(TMeasState Value) { FMeasurementState = Value; }
    void SetLastStopState(TMeasState Value) { FLastStopState = Value; }
    TMainLoopTimer& ConnectionTimer() { return FDetectorConnectionTimer; }
    // The stop of a lost detector link: a capture that was running ends as on a beam error,
    // with the connection named as the reason for the view; a start that never found the
    // detector goes back to standby.
    TMeasState ConnectionLostStopState(bool Running);

    // A stop claimed under the series lock whose completion has not run yet, and whether
    // its measurement added a series (a stop before the first position did not).
    struct TPendingStop {
        TMeasState State;
        bool SeriesAdded;
    };
    // Ends a stop after the claim. Off the main thread a claimed stop is completed on the
    // main thread; on the main thread (or without a main loop) the devices are left and a
    // pending stop is completed at once, so only the first of competing stops completes.
    void EndStop(bool Claimed, TMainLoop* MainLoop);
    // Completes the pending stop, if any: leaves the devices, then CompleteStop.
    void FinishPendingStop();
    virtual void DetachFromDevices() = 0;
    virtual void CompleteStop(const TPendingStop& Stop) = 0;

    std::atomic<bool> FIsDataSaved{false};
    TMeasurementConfig FMeasurementConfig;
    TMeasurementInfo FMeasurementInfo;
    std::atomic<TMeasState> FMeasurementState{_ms_standby};
    std::atomic<TMeasState> FLastStopState{_ms_standby};
    TSeriesDataList FSeriesData;
    mutable std::mutex FSeriesLock;
    TSignalController FSignalController;
    TMainLoopTimer FDetectorConnectionTimer;
    std::optional<TPendingStop> FPendingStop; // guarded by the series lock

private:
    // Drops a stop completion still queued on the main loop when the controller goes. The
    // concrete controllers' destructors stop the receiving-thread notifications, which post
    // it, before this base part and its token are destroyed.
    TLivenessToken FLiveness;
};

} // namespace kyr5
