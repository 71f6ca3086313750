/*
 * Runs the capture side of a circle-series measurement. startMeasurement copies the capture
 * parameters and sets the add-new-series state under the series lock, then subscribes to the
 * detector's position record and the signal controller. Notify runs on the receiving thread: it
 * snapshots each position and, under FSeriesLock, either opens a new series (advancing stage and
 * axial position) or appends a captured point to the last series. A stop from any thread claims
 * the running state under the same lock and passes a pending stop to EndStop. CompleteStop
 * finishes the last series, shows the stop state to observers and returns to standby.
 */
#include "Measurement/CircleSeriesController.h"

#include "Common/ServiceMode.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/2D.h"
#include "Records/DateTime.h"

namespace kyr5 {

TCircleSeriesController::TCircleSeriesController(TMeasurementType MeasurementType,
                                                 const TMeasDevices& Devices,
                                                 std::unique_ptr<TMesControllerDBG> Debug,
                                                 bool Averaging)
    : TBasicMeasController(MeasurementType, Devices.MainLoop), FDevices(Devices),
      DBG(std::move(Debug)) {
    // The circle evaluation gets a pointer to the series list rather than a copy, so series
    // appended or replaced later are the ones it evaluates.
    FCircleErrorController.SetSeriesData(&FSeriesData);
    // Sets the smoothing bucket (5 or 1 degree) and the evaluation's averaging mode from the
    // constructor's flag before any evaluation runs.
    SetRndtMode(Averaging);
}

TCircleSeriesController::~TCircleSeriesController() {
    // After these return no receiving-thread notification runs any more; a completion
    // still queued on the main loop is dropped by the base's liveness token.
    if (FDevices.Detector != nullptr)
        FDevices.Detector->FXYData.RemoveObserver(this);
    FSignalController.RemoveObserver(this);
}

// Receiving thread: one beam position, or the signal controller's beam error.
void TCircleSeriesController::Notify(TObject* Subject) {
    // A notification from the signal controller is a beam error: it stops the measurement as an
    // emergency stop, and that stop claims the measurement under the series lock like any other
    // stop.
    if (Subject == &FSignalController) {
        stopMeasurement(_ms_emergency_stop);
        return;
    }
    // Any subject that is neither the signal controller nor a position record is ignored.
    const auto* Record = dynamic_cast<const TXYData*>(Subject);
    if (Record == nullptr)
        return;
    // The record is snapshotted before the series lock is taken, so the lock is not held while the
    // record is read.
    const TXYDataValues Values = Record->Snapshot();
    {
        std::lock_guard Lock(FSeriesLock);
        CaptureLocked(Values);
    }
    // Runs after the series lock is released, because a beam-error stop reaching Notify goes
    // through stopMeasurement, which takes that lock.
    FSignalController.checkMeasurementCountinuousness(&Values);
}

void TCircleSeriesController::CaptureLocked(const TXYDataValues& Values) {
    // The caller holds FSeriesLock. The state is atomic so that MeasurementDetectorState can read
    // it without the lock.
    switch (FMeasurementDetectorState.load()) {
    case _mds_add_new_series:
        // The position that starts a series is not stored.
        AddNewSeriesLocked();
        break;
    case _mds_measuring:
        // Invalid positions are dropped. The empty check keeps a point from being appended when no
        // series exists.
        if (Values.IsValid() && !FSeriesData.empty())
            FSeriesData.back()->AddPoint(CapturePoint(Values, FCurrentMeasuringPosition));
        break;
    case _mds_idle:
        break;
    }
}

void TCircleSeriesController::AddNewSeriesLocked() {
    auto Series = std::make_unique<TSeriesData>();
    if (FDevices.Detector != nullptr)
        Series->SetRoll(FDevices.Detector->FAccelerometer.Snapshot().FRoll);
    FSeriesData.push_back(std::move(Series));
    // The axial position comes from the series index and the parameters copied at start, not from
    // the live configuration. For example, start 10 and step 5 put the third series (index 2) at
    // 2*5+10 = 20.
    FCurrentMeasuringPosition =
        static_cast<double>(FSeriesData.size() - 1) * FCaptureStageStep + FCaptureStartPosition;
    // The stage counts added series. When it equals NumberOfStages, startMeasurement and
    // checkIfDataSaved treat the measurement as complete.
    ++FCurrentMeasuringStage;
    // Only the first position after a start opens a series; later positions append to it until a
    // stop.
    FMeasurementDetectorState = _mds_measuring;
}

bool TCircleSeriesController::startMeasurement() {
    // A stop that is still pending is completed first, so the state check below sees idle once
    // that stop has finished.
    FinishPendingStop();
    if (MeasurementDetectorState() != _mds_idle) {
        FStartRefusal = TStartRefusal::_sr_already_measuring;
        return false;
    }
    // The timer stays on after a refusal: its next tick shows the connection notice.
    ConnectionTimer().SetEnabled(true);
    // Refused when there is no detector or the derived controller rejects the connection's
    // selection; no observers have been added at this point.
    if (FDevices.Detector == nullptr || !DetectorSelectionAccepted()) {
        FStartRefusal = TStartRefusal::_sr_detector_not_connected;
        return false;
    }
    FStartRefusal = TStartRefusal::_sr_none;
    SetMeasurementState(_ms_measuring);
    SetLastStopState(_ms_standby);
    // Otherwise the existing series are kept and the new start continues with the next stage.
    if (FCurrentMeasuringStage == FMeasurementConfig.NumberOfStages())
        clearData(); // a completed measurement is replaced by a new one
    SetDataSaved(false);
    FMeasurementInfo.SetAcquisitionDateTime(FormatShortDateLongTime(NowLocal()));
    FSignalController.clearData();
    {
        // The parameters and the state are set together under the lock, so the receiving thread
        // never sees add-new-series with the parameters of an earlier start.
        std::lock_guard Lock(FSeriesLock);
        FCaptureStartPosition = FMeasurementConfig.StartPosition();
        FCaptureStageStep = FMeasurementConfig.StageStep();
        FMeasurementDetectorState = _mds_add_new_series;
    }
    // Subscribed only after the state is set, so the first position delivered already opens a new
    // series.
    FDevices.Detector->FXYData.AddObserver(this);
    FSignalController.AddObserver(this);
    return true;
}

bool TCircleSeriesController::stopMeasurement(TMeasState state) {
    bool Claimed = false;
    {
        std::lock_guard Lock(FSeriesLock);
        // Reading and resetting under the lock makes the claim exclusive. A second stop, such as a
        // beam error racing a user stop, finds idle and claims nothing.
        const TMeasurementDetectorState Capture = FMeasurementDetectorState;
        if (Capture != _mds_idle) {
            FMeasurementDetectorState = _mds_idle;
            // SeriesAdded is true only if a position opened a series in this measurement. A stop
            // while the state is still add-new-series leaves no new series to finish.
            FPendingStop = TPendingStop{state, Capture == _mds_measuring};
            Claimed = true;
        }
    }
    // EndStop is told whether this call claimed the measurement and is given the main loop, where
    // the class runs the completion.
    EndStop(Claimed, FDevices.MainLoop);
    // Returns true even when another stop had already claimed the measurement.
    return true;
}

void TCircleSeriesController::DetachFromDevices() {
    // Undoes startMeasurement's subscriptions, stops the connection timer and also sends the
    // accelerometer's stop-stream frame.
    ConnectionTimer().SetEnabled(false);
    if (FDevices.Detector != nullptr) {
        FDevices.Detector->FXYData.RemoveObserver(this);
        FDevices.Detector->FAccelerometer.RemoveObserver(this);
        FDevices.Detector->FAccelerometer.SendStopXYZStreamFrame();
    }
    FSignalController.RemoveObserver(this);
}

// A measurement stopped before its first position added no series: the last series then
// belongs to an earlier measurement and was completed with it.
void TCircleSeriesController::CompleteStop(const TPendingStop& Stop) {
    if (Stop.SeriesAdded)
        ContidionalSeriesCalculation();
    SetLastStopState(Stop.State);
    // Observers see the stop state only during NotifyAllObservers; afterwards the controller is
    // back in standby and LastStopState keeps the stop state.
    SetMeasurementState(Stop.State);
    NotifyAllObservers();
    SetMeasurementState(_ms_standby);
}

void TCircleSeriesController::checkDetectorConnection() {
    if (DetectorConnectionLost()) {
        // The stop state depends on whether capture was still running. The callback is optional
        // and is called only when set.
        stopMeasurement(ConnectionLostStopState(MeasurementDetectorState() != _mds_idle));
        if (FDevices.ConnectionNotEstablished)
            FDevices.ConnectionNotEstablished();
    } else if (MeasurementDetectorState() == _mds_idle) {
        ConnectionTimer().SetEnabled(false); // nothing runs (a refused start): nothing to watch
    }
}

bool TCircleSeriesController::SimulatedBeamSourceRunning() const {
    return FDevices.Detector != nullptr && FDevices.Detector->FXYData.IsDebugDataRunning();
}

TMeasurementDetectorState TCircleSeriesController::MeasurementDetectorState() const {
    return FMeasurementDetectorState.load();
}

double TCircleSeriesController::CurrentMeasuringPosition() const {
    std::lock_guard Lock(FSeriesLock);
    return FCurrentMeasuringPosition;
}

TMesControllerDBG* TCircleSeriesController::getDebugInformation() {
    // Outside service mode callers get null and must check for it.
    return IsServiceMode() ? DBG.get() : nullptr;
}

} // namespace kyr5
