/*
 * Runs a straightness capture. startMeasurement checks the capture plan and the detector, clears
 * the data, copies the configuration into FCaptureConfig, and subscribes to the detector's
 * position record and to the signal controller. Positions arrive through Notify on the receiving
 * thread. Under the series lock, the first position after the start opens a series, and each later
 * valid one goes to the manual, semi-automatic or automatic capture rule, which reports when the
 * planned points are taken. Every stop, whether from a finished capture, a beam error, a lost
 * connection or the user, passes through ClaimStopLocked, so only the first one counts.
 * CompleteStop then evaluates the last series and puts the detector back on its standby stream.
 */
#include "Straightness/StraightnessMeasController.h"

#include <cmath>

#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/2D.h"
#include "Records/DateTime.h"

namespace kyr5 {

namespace {

constexpr std::uint32_t kSettleMs = 50;
constexpr int kStandbyStreamRate = 100;
constexpr double kMaxPoints = 1e15; // far beyond any travel; keeps the casts defined

// Planned points of a capture: manual trunc(distance / step); timed 10 per second of
// travel, the seconds truncated and halved for a radial axis (its positions are diameters).
long long PlannedPoints(const TMeasurementConfig& C) {
    // The manual count keeps the sign of distance / step. For example, distance 100 and step 10
    // give 10. The timed count uses the absolute distance: distance 100 at feed rate 600 gives 100
    // / 600 * 60 = 10 seconds, so 100 points, or 50 points on a radial axis.
    if (C.PointCaptureMethod() == pcm_manual)
        return static_cast<long long>(
            std::clamp(std::trunc(C.Distance() / C.StageStep()), -kMaxPoints, kMaxPoints));
    long long Seconds = static_cast<long long>(
        std::min(std::trunc(std::fabs(C.Distance()) / C.LinearFeedRate() * 60.0), kMaxPoints));
    if (C.IsRadialAxis())
        Seconds /= 2;
    return TStraightnessMeasController::kSampleRate * Seconds;
}

} // namespace

// The controller starts with an empty series list.
TStraightnessMeasController::TStraightnessMeasController(const TMeasDevices& Devices)
    : TBasicMeasController(_mt_straightness, Devices.MainLoop), FDevices(Devices) {
    clearData();
}

TStraightnessMeasController::~TStraightnessMeasController() {
    // After these return no receiving-thread notification runs any more; a completion
    // still queued on the main loop is dropped by the base's liveness token.
    if (FDevices.Detector != nullptr)
        FDevices.Detector->FXYData.RemoveObserver(this);
    FSignalController.RemoveObserver(this);
}

// Any stop still pending completes before the state check, because a claimed stop has already set
// the state to idle.
bool TStraightnessMeasController::startMeasurement() {
    FinishPendingStop();
    if (MeasurementDetectorState() != TMeasurementDetectorState::_mds_idle) {
        FStartRefusal = TStraightnessStartRefusal::_ssr_already_measuring;
        return false;
    }
    // The distance is derived before CheckCapturePlan, so the plan sees the updated value.
    FMeasurementConfig.evaluateDistance();
    FStartRefusal = CheckCapturePlan(FMeasurementConfig, true);
    if (FStartRefusal != TStraightnessStartRefusal::_ssr_none)
        return false;
    // The timer stays on after this refusal: its next tick shows the connection notice.
    ConnectionTimer().SetEnabled(true);
    if (FDevices.Detector == nullptr || !DetectorSelectionIsDevice(FDevices)) {
        FStartRefusal = TStraightnessStartRefusal::_ssr_detector_not_connected;
        return false;
    }
    // Data is cleared and the set-up copied before the subscriptions. Positions delivered before
    // _mds_starting is set find the idle state and are ignored by CaptureLocked.
    SetMeasurementState(_ms_measuring);
    SetLastStopState(_ms_standby);
    clearData();
    FMeasurementInfo.SetAcquisitionDateTime(FormatShortDateLongTime(NowLocal()));
    {
        std::lock_guard Lock(FSeriesLock);
        // The copy is taken under the series lock because the receiving thread reads
        // FCaptureConfig in CaptureLocked.
        FCaptureConfig = FMeasurementConfig;
        amountOfPoints = PlannedPoints(FCaptureConfig);
        FActualStep = 0;
        // autoPoint holds the resting position (X, Y) and, in Z, the count of skipped dwell
        // positions.
        autoPoint = {};
        FAutoMeasureState = _mds_as_idle;
    }
    FCapturePoint = false;
    FDevices.Detector->FXYData.AddObserver(this);
    FSignalController.clearData();
    FSignalController.AddObserver(this);
    if (FDevices.MainLoop != nullptr)
        FDevices.MainLoop->Clock().SleepMs(kSettleMs);
    FMeasurementDetectorState = TMeasurementDetectorState::_mds_starting;
    return true;
}

// Receiving thread: a beam position, or the signal controller's beam error.
void TStraightnessMeasController::Notify(TObject* Subject) {
    // Here a notification from the signal controller always means a beam error, so the measurement
    // stops as an emergency stop.
    if (Subject == &FSignalController) {
        stopMeasurement(_ms_emergency_stop);
        return;
    }
    const auto* Record = dynamic_cast<const TXYData*>(Subject);
    if (Record == nullptr)
        return;
    const TXYDataValues Values = Record->Snapshot();
    bool Captured = false;
    bool Finished = false;
    {
        std::lock_guard Lock(FSeriesLock);
        // Captured is judged from the state before CaptureLocked. It only means a valid position
        // while measuring, not a stored point, so a manual capture without the command still
        // notifies the view.
        Captured = FMeasurementDetectorState == TMeasurementDetectorState::_mds_measuring &&
                   Values.IsValid();
        Finished = CaptureLocked(Values);
    }
    // The continuity check, the view notification and the stop all stay outside the lock.
    // stopMeasurement takes FSeriesLock again.
    FSignalController.checkMeasurementCountinuousness(&Values);
    if (Captured)
        NotifyAllObservers();
    if (Finished)
        stopMeasurement(_ms_finished);
}

bool TStraightnessMeasController::CaptureLocked(const TXYDataValues& Values) {
    switch (FMeasurementDetectorState.load()) {
    case TMeasurementDetectorState::_mds_starting:
        // The position that opens the series is not stored.
        StartSeriesLocked();
        return false;
    case TMeasurementDetectorState::_mds_measuring:
        // A measuring state with no series is ignored rather than dereferenced.
        if (!Values.IsValid() || LastSeriesLocked() == nullptr)
            return false;
        switch (FCaptureConfig.PointCaptureMethod()) {
        case pcm_manual:
            if (!FCapturePoint)
                return false;
            AddPointLocked(Values.FX, Values.FY);
            return CaptureManualLocked();
        case pcm_semiAuto:
            AddPointLocked(Values.FX, Values.FY);
            return CaptureSemiAutoLocked();
        case pcm_auto:
            return CaptureAutoLocked(Values);
        }
        return false;
    case TMeasurementDetectorState::_mds_idle:
    case TMeasurementDetectorState::_mds_stopped:
        break;
    }
    return false;
}

void TStraightnessMeasController::StartSeriesLocked() {
    // The roll is read once at the start of the series, and rotateData later adds it to the chosen
    // angle.
    auto Series = std::make_unique<TSeriesData>();
    if (FDevices.Detector != nullptr)
        Series->SetRoll(FDevices.Detector->FAccelerometer.Snapshot().FRoll);
    FSeriesData.push_back(std::move(Series));
    FMeasurementDetectorState = TMeasurementDetectorState::_mds_measuring;
    FCapturePoint = false;
}

TSeriesData* TStraightnessMeasController::LastSeriesLocked() {
    return FSeriesData.empty() ? nullptr : FSeriesData.back().get();
}

// (x, y, position): the stage index (manual) or the points so far (timed) times the step,
// from the start towards the end.
void TStraightnessMeasController::AddPointLocked(double RawX, double RawY) {
    const TMeasurementConfig& C = FCaptureConfig;
    // Callers have already checked that a series exists.
    TSeriesData& Series = *LastSeriesLocked();
    const bool Manual = C.PointCaptureMethod() == pcm_manual;
    // A timed step is the travel per sample: feed 600 at 10 samples per second gives 600 / 600 = 1
    // per point.
    double Step = Manual ? C.StageStep() : C.LinearFeedRate() / (60.0 * kSampleRate);
    if (C.EndPosition() < C.StartPosition())
        Step = -std::fabs(Step);
    // The count is taken before the point is added, so the first point lies at StartPosition. With
    // start 100, end 0, step 5 and FActualStep 3, the position is 3 * -5 + 100 = 85.
    const double Count = Manual ? FActualStep : static_cast<double>(Series.RawPointCount());
    const double Position = Count * Step + C.StartPosition();
    Series.AddMeasuredPoint({FConverter.ConvertRawValueToDistance(RawX),
                             FConverter.ConvertRawValueToDistance(RawY), Position});
}

// With distance 100 and step 10, Stages is 10. The capture ends when FActualStep reaches 11,
// giving 11 points that include both ends, and the counter is reset to 0.
bool TStraightnessMeasController::CaptureManualLocked() {
    FCapturePoint = false;
    ++FActualStep;
    const double Stages = std::nearbyint(std::fabs(FCaptureConfig.Distance()) /
                                         std::fabs(FCaptureConfig.StageStep()));
    if (FActualStep < std::min(Stages, kMaxPoints) + 1)
        return false;
    FActualStep = 0;
    return true;
}

bool TStraightnessMeasController::CaptureSemiAutoLocked() {
    // With 100 planned points, the capture finishes on the 101st point, so both ends are included.
    return static_cast<long long>(LastSeriesLocked()->RawPointCount()) - 1 >= amountOfPoints;
}

// Waits for the signalling move: out by more than 800 units, back within 10 units in both
// directions, then 11 more positions (the machine's dwell) before the first point.
bool TStraightnessMeasController::CaptureAutoLocked(const TXYDataValues& Values) {
    // Both distances are measured from the resting position stored on the first sample, which
    // serves for the way out and the way back alike.
    const double dX = std::fabs(Values.FX - autoPoint.X);
    const double dY = std::fabs(Values.FY - autoPoint.Y);
    switch (FAutoMeasureState.load()) {
    case _mds_as_idle:
        autoPoint = TDPoint3D(Values.FX, Values.FY, 0);
        FAutoMeasureState = _mds_as_notFound;
        return false;
    case _mds_as_notFound:
        if (dX > kAutoOutRaw || dY > kAutoOutRaw)
            FAutoMeasureState = _mds_as_startFound;
        return false;
    case _mds_as_startFound:
        if (dX < kAutoBackRaw && dY < kAutoBackRaw)
            FAutoMeasureState = _mds_as_startMeasure;
        return false;
    case _mds_as_startMeasure:
        // Z counts from 0 to 10, so the 12th position in this state is the first one stored. The
        // state then stays here, and each later position adds a point.
        if (autoPoint.Z <= kAutoSkippedSamples - 1) {
            autoPoint.Z += 1;
            return false;
        }
        AddPointLocked(Values.FX, Values.FY);
        // Unlike semi-automatic capture, this finishes at exactly amountOfPoints points.
        return static_cast<long long>(LastSeriesLocked()->RawPointCount()) >= amountOfPoints;
    }
    return false;
}

bool TStraightnessMeasController::ClaimStopLocked(TMeasState State) {
    FautoStartSerie = -1;
    FAutoMeasureState = _mds_as_idle;
    const TMeasurementDetectorState Capture = FMeasurementDetectorState;
    // A second stop finds the state idle and claims nothing. Setting idle also makes CaptureLocked
    // ignore any further positions.
    if (Capture == TMeasurementDetectorState::_mds_idle)
        return false;
    FMeasurementDetectorState = TMeasurementDetectorState::_mds_idle;
    FPendingStop = TPendingStop{State, true};
    return true;
}

bool TStraightnessMeasController::stopMeasurement(TMeasState state) {
    bool Claimed = false;
    {
        std::lock_guard Lock(FSeriesLock);
        Claimed = ClaimStopLocked(state);
    }
    // EndStop is told whether this call claimed the capture. The method reports true either way.
    EndStop(Claimed, FDevices.MainLoop);
    return true;
}

void TStraightnessMeasController::DetachFromDevices() {
    ConnectionTimer().SetEnabled(false);
    if (FDevices.Detector != nullptr)
        FDevices.Detector->FXYData.RemoveObserver(this);
    FSignalController.RemoveObserver(this);
}

// The detector goes back to its standby stream after the view has seen the stop reason.
void TStraightnessMeasController::CompleteStop(const TPendingStop& Stop) {
    // The order matters: evaluate, switch the detector's sample rate to standby, and publish the
    // stop reason to the view before the state returns to standby. The stream then restarts with
    // the global averaging, or 0 when none is set.
    if (Stop.SeriesAdded)
        evaluateDataForLastSeries();
    if (FDevices.Detector != nullptr)
        FDevices.Detector->FXYData.SendStartWithStandbySR();
    SetLastStopState(Stop.State);
    SetMeasurementState(Stop.State);
    NotifyAllObservers();
    SetMeasurementState(_ms_standby);
    if (FDevices.Detector != nullptr)
        FDevices.Detector->FXYData.SendStartStreamDataFrame(
            kStandbyStreamRate, FGlobalAveraging ? FGlobalAveraging() : 0);
}

void TStraightnessMeasController::checkDetectorConnection() {
    if (DetectorLinkLost(FDevices)) {
        // The stop state depends on whether a capture was running when the link was lost.
        stopMeasurement(ConnectionLostStopState(MeasurementDetectorState() !=
                                                TMeasurementDetectorState::_mds_idle));
        if (FDevices.ConnectionNotEstablished)
            FDevices.ConnectionNotEstablished();
    } else if (MeasurementDetectorState() == TMeasurementDetectorState::_mds_idle) {
        ConnectionTimer().SetEnabled(false); // nothing runs (a refused start): nothing to watch
    }
}

long long TStraightnessMeasController::AmountOfPoints() const {
    std::lock_guard Lock(FSeriesLock);
    return amountOfPoints;
}

int TStraightnessMeasController::ActualStep() const {
    std::lock_guard Lock(FSeriesLock);
    return FActualStep;
}

} // namespace kyr5
