/*
 * Turns each beam position from the detector's receiving thread into one step of the capture state
 * machine (prepare, stamp, capture, finished), run under FLock, with the raw X and Y converted to
 * millimetres. startMeasurement copies the screen's configuration into FCaptureConfig and fixes
 * the planned point count, so later edits to the configuration leave the running capture alone.
 * Manual capture places one stage point per operator command, while timed capture places every
 * valid position. A main-loop timer checks the detector's link while measuring; on a loss it ends
 * the measurement and leaves the beam-position record. Readers take the lock and get copies.
 */
#include "Straightness/StraightnessController.h"

#include <cmath>
#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Common/Markers.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Device/2D.h"
#include "Records/DateTime.h"

namespace kyr5 {

namespace {

// The point count of a timed capture: the travel time in tenths of a second, truncated.
long long PlannedTimedPoints(const TMeasurementConfig& Config) {
    // The feed rate is per minute, hence the division by 60. For example, a travel of 500 at a
    // feed rate of 3000 per minute lasts 10 s, which gives 100 points at 10 samples per second.
    const double Seconds =
        std::fabs(Config.StartPosition() - Config.EndPosition()) / (Config.LinearFeedRate() / 60.0);
    const double Points = std::trunc(Seconds * TStraightnessController::kSampleRate);
    // Clamping before the cast keeps a huge quotient from overflowing long long.
    constexpr double kMaxPoints = 1e15; // far beyond any travel; keeps the cast defined
    return static_cast<long long>(std::min(Points, kMaxPoints));
}

// Devices with no main loop, so the connection timer of this controller never checks the link.
TMeasDevices DetectorOnly(T2D* Detector) {
    TMeasDevices Devices;
    Devices.Detector = Detector;
    return Devices;
}

} // namespace

TStraightnessController::TStraightnessController(const TMeasDevices& Devices,
                                                 std::function<TDateTime()> Now)
    : FDevices(Devices), FDetector(Devices.Detector), FNow(std::move(Now)),
      FConnectionTimer(Devices.MainLoop, TConnection::kLinkCheckMs,
                       [this] { CheckDetectorConnection(); }) {}

TStraightnessController::TStraightnessController(T2D* Detector, std::function<TDateTime()> Now)
    : TStraightnessController(DetectorOnly(Detector), std::move(Now)) {}

TStraightnessController::~TStraightnessController() {
    UnregisterFromDetector();
}

// Registering again does not double the samples.
void TStraightnessController::RegisterWithDetector() {
    if (FDetector == nullptr)
        return;
    FDetector->FXYData.RemoveObserver(this);
    FDetector->FXYData.AddObserver(this);
}

void TStraightnessController::UnregisterFromDetector() {
    if (FDetector != nullptr)
        FDetector->FXYData.RemoveObserver(this);
}

bool TStraightnessController::startMeasurement() {
    // The plan is checked before anything is touched, so a refused start leaves the state, the
    // series and the timer as they were.
    FStartRefusal = CheckCapturePlan(FMeasurementConfig, false);
    if (FStartRefusal != TStraightnessStartRefusal::_ssr_none)
        return false;
    {
        std::lock_guard Lock(FLock);
        FCaptureConfig = FMeasurementConfig;
        // Manual capture ignores the planned count; it finishes by its stage count in
        // CaptureManual instead.
        FPlannedPoints = FCaptureConfig.PointCaptureMethod() == pcm_manual
                             ? 0
                             : PlannedTimedPoints(FCaptureConfig);
        FisMeasuring = true;
    }
    // The cause of the previous end is cleared so that ConnectionLost reports only this
    // measurement.
    FConnectionLost = false;
    FPositionsWithoutBeam = 0;
    FConnectionTimer.SetEnabled(true);
    NotifyAllObservers();
    return true;
}

void TStraightnessController::stopMeasurement() {
    // The timer is stopped first so a tick cannot declare a lost link for a measurement that is
    // being stopped.
    FConnectionTimer.SetEnabled(false);
    std::lock_guard Lock(FLock);
    FisMeasuring = false;
}

void TStraightnessController::CheckDetectorConnection() {
    // A finished capture waits for the screen to stop it; its points are all in.
    const auto Capturing = [this] {
        return FisMeasuring.load() && FMeasurementState.load() != kStateFinished;
    };
    // This check runs without the lock; the state is checked again under it because the receiving
    // thread may finish the capture in between.
    if (Capturing() && !DetectorLinkLost(FDevices))
        return;
    FConnectionTimer.SetEnabled(false);
    {
        std::lock_guard Lock(FLock);
        if (!Capturing())
            return; // the measurement ended otherwise
        FisMeasuring = false;
        FConnectionLost = true;
    }
    // Leaving the record stops further positions from reaching CaptureStep; the points already
    // taken stay in the series.
    UnregisterFromDetector();
    NotifyAllObservers();
}

void TStraightnessController::clearData() {
    {
        std::lock_guard Lock(FLock);
        {
            const auto Guard = FMeasurementData.Lock();
            FMeasurementData.Serie.clear();
        }
        FisDataCleared = true;
        // Back to prepare, so the next position of a running capture empties the series and takes
        // a new roll and time.
        FMeasurementState = kStatePrepare;
    }
    NotifyAllObservers();
}

void TStraightnessController::Notify(TObject* Subject) {
    // Notifications from any other subject skip the capture but still reach the observers below.
    if (auto* Record = dynamic_cast<TXYData*>(Subject)) {
        // Leaving the record from inside its own notification is allowed (same thread).
        if (CaptureStep(Record->Snapshot()))
            Record->RemoveObserver(this);
    }
    NotifyAllObservers();
}

bool TStraightnessController::CaptureStep(const TXYDataValues& Values) {
    std::lock_guard Lock(FLock);
    if (!FisMeasuring)
        return false;
    const double X = FConverter.ConvertRawValueToDistance(Values.FX);
    const double Y = FConverter.ConvertRawValueToDistance(Values.FY);
    switch (FMeasurementState.load()) {
    case kStatePrepare:
        Prepare();
        break;
    case kStateStamp:
        Stamp();
        break;
    case kStateCapture:
        // Counts invalid positions in a row; one valid position resets the count, and BeamLost
        // compares it with the border.
        FPositionsWithoutBeam = Values.IsValid() ? 0 : FPositionsWithoutBeam.load() + 1;
        if (FCaptureConfig.PointCaptureMethod() == pcm_manual)
            CaptureManual(X, Y, Values.IsValid());
        else
            CaptureTimed(X, Y, Values.IsValid());
        break;
    // The finished state, or any other value set through SetMeasurementState, tells Notify to
    // leave the record.
    default:
        return true;
    }
    return false;
}

double TStraightnessController::CurrentRoll() const {
    // Without a detector the roll is kMissingValue.
    return FDetector != nullptr ? FDetector->FAccelerometer.Snapshot().FRoll : kMissingValue;
}

void TStraightnessController::Prepare() {
    {
        const auto Guard = FMeasurementData.Lock();
        FMeasurementData.Serie.clear();
    }
    FMeasurementData.Roll = CurrentRoll();
    FMeasurementData.measurementInfo().SetAcquisitionDateTime(FormatLongTime(FNow()));
    FisDataCleared = false;
    FManualPointIdx = 0;
    // The next position runs Stamp, which overwrites the roll and the date-time taken here.
    FMeasurementState = kStateStamp;
}

void TStraightnessController::Stamp() {
    FMeasurementData.Roll = CurrentRoll();
    FMeasurementData.measurementInfo().SetAcquisitionDateTime(FormatShortDateLongTime(FNow()));
    FMeasurementState = kStateCapture;
}

// One stage point per "capture point" command: the start, then a step further towards the
// end for each stage, and the end position for the last stage, which finishes.
void TStraightnessController::CaptureManual(double X, double Y, bool Valid) {
    if (!FCapturePoint || !Valid)
        return;
    FisDataCleared = true;
    const TMeasurementConfig& C = FCaptureConfig;
    // Example with start 0, end 100, step 25 and 4 stages: i = 0 gives 0, 1 to 3 give 25, 50 and
    // 75, and i = 4 gives 100 and finishes. If the start is 100 and the end 0, Towards is -1 and i
    // = 1 gives 75. The sign of StageStep does not matter.
    const int i = FManualPointIdx;
    double Position = C.StartPosition();
    if (i == 0) {
        Position = C.StartPosition();
    } else if (i == C.NumberOfStages()) {
        Position = C.EndPosition();
        FMeasurementState = kStateFinished;
    } else {
        const double Towards = C.EndPosition() < C.StartPosition() ? -1.0 : 1.0;
        Position = C.StartPosition() + i * Towards * std::fabs(C.StageStep());
    }
    {
        const auto Guard = FMeasurementData.Lock();
        FMeasurementData.Serie.emplace_back(X, Y, Position);
    }
    ++FManualPointIdx;
    // Clearing the command makes each command take exactly one point.
    FCapturePoint = false;
}

// Every valid position, placed by the feed distance of one sample period; automatic capture
// first looks whether the machine has started to move.
void TStraightnessController::CaptureTimed(double X, double Y, bool Valid) {
    if (!Valid)
        return;
    if (FCaptureConfig.PointCaptureMethod() == pcm_auto && MachineStarted() && !FisDataCleared) {
        const auto Guard = FMeasurementData.Lock();
        FMeasurementData.Serie.clear();
        FisDataCleared = true;
    }
    FisDataCleared = true;
    // A position that cannot be placed is logged and dropped without counting towards the plan.
    if (!FMeasurementData.addPoint(X, Y, FCaptureConfig, kSampleRate)) {
        Log().warn("Straightness: a position could not be placed along the travel");
        return;
    }
    std::size_t Count = 0;
    {
        const auto Guard = FMeasurementData.Lock();
        Count = FMeasurementData.Serie.size();
    }
    // With 100 planned points, the 100th placed point finishes the capture.
    if (static_cast<long long>(Count) >= FPlannedPoints)
        FMeasurementState = kStateFinished;
}

bool TStraightnessController::MachineStarted() {
    if (FAutomaticMeasureStarted)
        return true;
    const auto Guard = FMeasurementData.Lock();
    const TPointList& S = FMeasurementData.Serie;
    // Fewer than two samples cannot show movement.
    if (S.size() < 2)
        return FAutomaticMeasureStarted;
    for (std::size_t i = 1; i < S.size(); ++i) {
        // Each sample is compared with the first; a shift of at least kAutomaticStartMm on either
        // axis counts as movement.
        if (std::fabs(S[i].X - S[0].X) >= kAutomaticStartMm ||
            std::fabs(S[i].Y - S[0].Y) >= kAutomaticStartMm) {
            // Set once for the life of the controller.
            FAutomaticMeasureStarted = true;
            return true;
        }
    }
    return false;
}

TPointList TStraightnessController::Serie() const {
    return FMeasurementData.SerieSnapshot();
}

double TStraightnessController::Roll() const {
    std::lock_guard Lock(FLock);
    return FMeasurementData.Roll;
}

TMeasurementInfo TStraightnessController::MeasurementInfo() const {
    std::lock_guard Lock(FLock);
    return FMeasurementData.measurementInfo();
}

void TStraightnessController::SetMeasurementInfo(const TMeasurementInfo& Info) {
    std::lock_guard Lock(FLock);
    FMeasurementData.measurementInfo() = Info;
}

// The value is stored as given; values other than the four states end the capture at the next
// position.
void TStraightnessController::SetMeasurementState(std::uint8_t Value) {
    std::lock_guard Lock(FLock);
    FMeasurementState = Value;
}

int TStraightnessController::ManualPointIdx() const {
    std::lock_guard Lock(FLock);
    return FManualPointIdx;
}

} // namespace kyr5
