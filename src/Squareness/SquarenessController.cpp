/*
 * Runs a two-run squareness measurement fed by the detector's XY position records. StartCapture
 * checks the set-up under the lock, sets the start state and registers for position notifications.
 * On the receiving thread, the first position chooses the run (the first incomplete one of two, or
 * a fresh pair when both are complete), and later positions are stored until the count expected
 * from travel, feed rate and sample rate is reached. A timer on the main loop watches the detector
 * link during capture. An invalid or refused position, a lost link or a changed set-up ends the
 * run in error, and stopMeasurement then marks which run is incomplete before notifying observers.
 */
#include "Squareness/SquarenessController.h"

#include <cmath>
#include <limits>

#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/2D.h"
#include "Records/DateTime.h"

namespace kyr5 {

namespace {

// A run of more points than this cannot be stored; its count is not used.
constexpr double kMaxIntervals = static_cast<double>(std::numeric_limits<std::int32_t>::max());

// A second run longer than this came through the beam-turning optic mirrored.
constexpr std::size_t kMirroredRunMinPoints = 101;

// The count is read under the data's own lock, since another thread may be adding points.
std::size_t PointsIn(const TMeasurementData& Data) {
    const auto Guard = Data.Lock();
    return Data.Serie.size();
}

// A zero, infinite or NaN feed gives no count; a negative feed passes, and ExpectedIntervals uses
// the magnitude of the count.
bool FeedUsable(const TMeasurementConfig& Config) {
    const double Feed = Config.LinearFeedRate();
    return Feed != 0.0 && std::isfinite(Feed);
}

} // namespace

const char* SquarenessStartRefusalKey(TSquarenessStartRefusal Refusal) {
    switch (Refusal) {
    case TSquarenessStartRefusal::_sqr_none:
        return "";
    case TSquarenessStartRefusal::_sqr_no_detector:
        return "squarenessNoDetector";
    case TSquarenessStartRefusal::_sqr_already_measuring:
        return "squarenessAlreadyMeasuring";
    case TSquarenessStartRefusal::_sqr_no_feed_rate:
        return "squarenessNoFeedRate";
    case TSquarenessStartRefusal::_sqr_no_travel:
        return "squarenessNoTravel";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

const char* SquarenessStartRefusalText(TSquarenessStartRefusal Refusal) {
    switch (Refusal) {
    case TSquarenessStartRefusal::_sqr_none:
        return "";
    case TSquarenessStartRefusal::_sqr_no_detector:
        return "No detector is connected.";
    case TSquarenessStartRefusal::_sqr_already_measuring:
        return "A measurement is already running.";
    case TSquarenessStartRefusal::_sqr_no_feed_rate:
        return "The feed rate of the travel is 0. Enter the feed rate on the set-up page.";
    case TSquarenessStartRefusal::_sqr_no_travel:
        return "The start and end positions of the travel give no run at this feed rate. "
               "Check the positions on the set-up page.";
    }
    return "";
}

// Both runs start with squareness configurations; the connection timer is built here but is
// enabled only by StartCapture.
TSquarenessController::TSquarenessController(TObserver* View, const TMeasDevices& Devices,
                                             double EtalonAngle)
    : FSquarenessAdjustmentErro(EtalonAngle),
      MeasurementConfigs{TMeasurementConfig(_mt_squareness), TMeasurementConfig(_mt_squareness)},
      TempolaryMeasurementConfig(_mt_squareness), FSettings(View), FDevices(Devices),
      FConnectionTimer(Devices.MainLoop, TConnection::kLinkCheckMs,
                       [this] { CheckDetectorConnection(); }) {
    for (auto& Data : Series)
        Data = std::make_unique<TMeasurementData>();
    if (View != nullptr)
        AddObserver(View);
}

TSquarenessController::~TSquarenessController() {
    // Once unregistered, no receiving-thread notification runs into this object any more.
    Detach();
}

// If the sample rate were 50 per second, a travel from 0 to 100 at feed 600 per minute (10 per
// second) would take 10 s and give trunc(50 × 10) = 500 intervals, so a complete run would hold
// 501 points; reversed travel gives the same count through fabs.
std::optional<std::int64_t>
TSquarenessController::ExpectedIntervals(const TMeasurementConfig& Config) {
    if (!FeedUsable(Config))
        return std::nullopt;
    const double Distance = Config.EndPosition() - Config.StartPosition();
    const double Count =
        std::fabs(std::trunc(kSquarenessSampleRate * Distance / (Config.LinearFeedRate() / 60.0)));
    if (!(Count <= kMaxIntervals)) // also false for NaN
        return std::nullopt;
    return static_cast<std::int64_t>(Count);
}

// Receiving thread.
void TSquarenessController::Notify(TObject* sender) {
    // Notifications from senders other than XY records are ignored.
    const auto* Record = dynamic_cast<const TXYData*>(sender);
    if (Record == nullptr)
        return;
    // The values are copied out before FLock is taken, so the record is not read while the
    // controller lock is held.
    const TXYDataValues Values = Record->Snapshot();
    bool Abort = false;
    {
        std::lock_guard Lock(FLock);
        Abort = CaptureStepLocked(Values);
    }
    // This runs after FLock is released because stopMeasurement takes FLock itself.
    if (Abort) {
        // A single lost position ends the run; the check tells which run is incomplete.
        Detach();
        stopMeasurement();
        return;
    }
    // Observers are notified for every position taken, including the one that starts a run.
    NotifyAllObservers();
}

bool TSquarenessController::CaptureStepLocked(const TXYDataValues& Values) {
    // In any other state positions are ignored, which is why positions after a completed run
    // change nothing.
    switch (FState.load()) {
    case sc_start:
        return BeginRunLocked();
    case sc_measuring:
        return StorePointLocked(Values);
    default:
        return false;
    }
}

// The position that starts a run is not stored.
bool TSquarenessController::BeginRunLocked() {
    int Index = ChooseSerieLocked();
    if (Index < 0) { // both runs complete: a new measurement
        ClearSerie(0);
        ClearSerie(1);
        Index = 0;
    }
    // The count is computed again because the configuration may have changed after
    // CheckStartLocked accepted the start.
    const auto Intervals = ExpectedIntervals(MeasurementConfigs[Index]);
    if (!Intervals || *Intervals < 1) { // the set-up changed since the start was accepted
        FState = sc_error;
        return true;
    }
    TempolarySerie = Index;
    // The run uses this copy, so changes to MeasurementConfigs during the run do not reach the
    // points being stored.
    TempolaryMeasurementConfig.Assign(MeasurementConfigs[Index]);
    FCaptureIntervals = *Intervals;
    // The chosen run is emptied even if an earlier failed attempt left points in it.
    ClearSerie(Index);
    TMeasurementData& Data = *Series[Index];
    // The roll at the start of the run is kept with its data, and is 0 without a detector.
    const double CurrentRoll =
        FDevices.Detector != nullptr ? FDevices.Detector->FAccelerometer.Snapshot().FRoll : 0.0;
    {
        const auto Guard = Data.Lock();
        Data.Roll = CurrentRoll;
    }
    Data.measurementInfo().SetAcquisitionDateTime(FormatShortDateLongTime(NowLocal()));
    FState = sc_measuring;
    return false;
}

bool TSquarenessController::StorePointLocked(const TXYDataValues& Values) {
    // An invalid position, or a store with no run chosen, ends the run in error.
    if (!Values.IsValid() || TempolarySerie < 0) {
        FState = sc_error;
        return true;
    }
    TMeasurementData& Data = *Series[TempolarySerie];
    if (!Data.addPoint(FConverter.ConvertRawValueToDistance(Values.FX),
                       FConverter.ConvertRawValueToDistance(Values.FY), TempolaryMeasurementConfig,
                       kSquarenessSampleRate)) {
        FState = sc_error; // no position step: refused at the start already
        return true;
    }
    // Example: with 500 intervals the run stops at its 501st stored point, and the position that
    // started it is not among them.
    if (PointsIn(Data) >= static_cast<std::size_t>(FCaptureIntervals) + 1) {
        FState = sc_stop;
        FinishRunLocked();
    }
    return false;
}

// Done once, when the run completes: positions arriving after it change nothing.
void TSquarenessController::FinishRunLocked() {
    // Only the second run is mirrored, and only once it is complete.
    if (TempolarySerie != 1)
        return;
    TMeasurementData& Data = *Series[1];
    const auto Guard = Data.Lock();
    // A second run of 100 points or fewer is kept as measured.
    if (Data.Serie.size() < kMirroredRunMinPoints)
        return;
    for (TDPoint3D& P : Data.Serie) {
        P.X = -P.X;
        P.Y = -P.Y;
    }
}

// Returns the first incomplete run, or -1 when both are complete.
int TSquarenessController::ChooseSerieLocked() const {
    if (!IsCompleteLocked(0))
        return 0;
    if (!IsCompleteLocked(1))
        return 1;
    return -1;
}

// Complete: exactly one point per sample period plus the first. A run whose configuration
// gives no count is never complete.
bool TSquarenessController::IsCompleteLocked(int index) const {
    const auto Intervals = ExpectedIntervals(MeasurementConfigs[index]);
    return Intervals && PointsIn(*Series[index]) == static_cast<std::size_t>(*Intervals) + 1;
}

// The order of the checks sets which refusal is reported: without a detector that refusal wins,
// even while a run is going.
TSquarenessStartRefusal TSquarenessController::CheckStartLocked() const {
    if (FDevices.Detector == nullptr)
        return TSquarenessStartRefusal::_sqr_no_detector;
    const measurementState State = FState.load();
    if (State == sc_start || State == sc_measuring)
        return TSquarenessStartRefusal::_sqr_already_measuring;
    const int Chosen = ChooseSerieLocked();
    // When both runs are complete, the next start clears them and uses run 0, so run 0's
    // configuration is the one checked.
    const TMeasurementConfig& Config = MeasurementConfigs[Chosen < 0 ? 0 : Chosen];
    if (!FeedUsable(Config))
        return TSquarenessStartRefusal::_sqr_no_feed_rate;
    const auto Intervals = ExpectedIntervals(Config);
    if (!Intervals || *Intervals < 1)
        return TSquarenessStartRefusal::_sqr_no_travel;
    return TSquarenessStartRefusal::_sqr_none;
}

TSquarenessStartRefusal TSquarenessController::CheckStart() const {
    std::lock_guard Lock(FLock);
    return CheckStartLocked();
}

bool TSquarenessController::StartCapture() {
    {
        std::lock_guard Lock(FLock);
        // The refusal is kept in FStartRefusal so that it can be read after StartCapture returns
        // false.
        FStartRefusal = CheckStartLocked();
        if (FStartRefusal != TSquarenessStartRefusal::_sqr_none)
            return false;
        FState = sc_start;
    }
    FConnectionLost = false;
    // The exchange registers the controller only once across repeated starts; CheckStartLocked has
    // already made sure a detector exists.
    if (!FRegistered.exchange(true))
        FDevices.Detector->FXYData.AddObserver(this);
    FConnectionTimer.SetEnabled(true);
    return true;
}

void TSquarenessController::CheckDetectorConnection() {
    const auto Capturing = [this] {
        const measurementState State = FState.load();
        return State == sc_start || State == sc_measuring;
    };
    // This fast path runs without the lock and leaves the timer running while capture goes on over
    // a live link.
    if (Capturing() && !DetectorLinkLost(FDevices))
        return;
    // The state is checked again under the lock, because the run may have ended between the first
    // check and here.
    FConnectionTimer.SetEnabled(false);
    {
        std::lock_guard Lock(FLock);
        if (!Capturing())
            return; // the run ended otherwise
        FState = sc_error;
        FConnectionLost = true;
    }
    // Detach and stopMeasurement run after the lock is released, as in Notify.
    Detach();
    stopMeasurement();
}

void TSquarenessController::EndCapture() {
    Detach();
    // Setting sc_none lets stopMeasurement report a run left incomplete.
    SetState(sc_none);
    stopMeasurement();
}

void TSquarenessController::Detach() {
    // The exchange makes Detach idempotent across the receiving thread, the timer and the
    // destructor.
    if (FRegistered.exchange(false) && FDevices.Detector != nullptr)
        FDevices.Detector->FXYData.RemoveObserver(this);
}

void TSquarenessController::SetState(measurementState Value) {
    std::lock_guard Lock(FLock);
    FState = Value;
}

void TSquarenessController::stopMeasurement() {
    {
        std::lock_guard Lock(FLock);
        const measurementState State = FState.load();
        // Only sc_none and sc_error are refined: with 500 intervals, run 0 holding 200 points
        // becomes sc_serie0_error, while an empty run never counts as incomplete.
        if (State == sc_none || State == sc_error) {
            const auto Incomplete = [this](int index) {
                const auto Intervals = ExpectedIntervals(MeasurementConfigs[index]);
                const std::size_t Count = PointsIn(*Series[index]);
                return Count > 0 && Intervals && Count != static_cast<std::size_t>(*Intervals) + 1;
            };
            if (Incomplete(0))
                FState = sc_serie0_error;
            else if (Incomplete(1))
                FState = sc_serie1_error;
        }
    }
    NotifyAllObservers();
}

// Callers hold FLock; the data's own lock guards it against readers on other threads.
void TSquarenessController::ClearSerie(int index) {
    TMeasurementData& Data = *Series[index];
    const auto Guard = Data.Lock();
    Data.Serie.clear();
}

void TSquarenessController::DeleteData() {
    {
        std::lock_guard Lock(FLock);
        // Both runs are emptied without touching the state or the chosen run.
        ClearSerie(0);
        ClearSerie(1);
    }
    NotifyAllObservers();
}

// The last chosen run is still returned after that run has ended.
int TSquarenessController::CapturedSerie() const {
    std::lock_guard Lock(FLock);
    return TempolarySerie;
}

} // namespace kyr5
