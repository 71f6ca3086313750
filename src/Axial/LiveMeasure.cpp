/*
 * Drives the live page. The receiving thread hands each position to Received, which keeps the
 * newest under FNewestLock and posts one guarded RunQueuedUpdate to the main loop. That update
 * tracks beam loss, feeds valid positions to the live circle fit and the X/Y readout, and calls
 * Changed so the page redraws from FScreen. The zero buttons and the centre-relative mode set the
 * freezes and flags that the readout and the centre subtract.
 */
#include "Axial/LiveMeasure.h"

#include <utility>

#include "Connection/ConnectionGlobal/Connection.h"
#include "Converter/UnitConverterBase.h"
#include "Device/2D.h"
#include "Lang/Lang.h"
#include "Measurement/SignalController.h"

namespace kyr5 {

namespace {

// Also the designed caption of the circle-centre label.
constexpr const char* kStartMeasureText = "Please start measure.";

} // namespace

void TLiveMeasure::TListener::Notify(TObject* /*subject*/) {
    // Set by the destructor; a late notification returns before reading the detector or calling
    // into the owner.
    if (isDestructorEnabled.load()) {
        return;
    }
    const TXYDataValues beam = FOwner.FContext.Detector->FXYData.Snapshot();
    FOwner.Received(beam.IsValid(), beam.FX, beam.FY);
}

TLiveMeasure::TLiveMeasure(TContext context)
    : FContext(std::move(context)), Listener(*this),
      FConnectionWatch(FContext.MainLoop, TConnection::kLinkCheckMs,
                       [this] { CheckDetectorConnection(); }) {
    TrackBar1Change(kInitialTrackBarPosition);
    // The watch runs only when a connection was given, so CheckDetectorConnection never
    // dereferences a null connection.
    FConnectionWatch.SetEnabled(FContext.DetectorConnection != nullptr);
    FContext.Detector->FXYData.SendStartStreamDataFrame(kStreamSampleRate, kStreamBand);
    // The detector takes a moment to switch its stream; positions are taken after it.
    FRegisterTimer = FContext.MainLoop->StartTimer(kRegisterDelayMs,
                                                   FLiveness.Guard([this] { Register(); }), true);
}

TLiveMeasure::~TLiveMeasure() {
    // Revoking the liveness first drops queued updates and the register callback; the flag then
    // stops notifications in flight before the observer is removed.
    FLiveness.Revoke();
    Listener.isDestructorEnabled.store(true);
    FContext.MainLoop->StopTimer(FRegisterTimer);
    if (FRegistered) {
        // Returns once no notification is calling the listener; none waits for this thread.
        FContext.Detector->FXYData.RemoveObserver(&Listener);
    }
}

void TLiveMeasure::Register() {
    FRegistered = true;
    FContext.Detector->FXYData.AddObserver(&Listener);
}

// A lost beam has no position; it would pull the circle fit towards the origin. It is
// counted instead.
void TLiveMeasure::Received(bool valid, double x, double y) {
    std::lock_guard lock(FNewestLock);
    if (valid) {
        FNewestX = x;
        FNewestY = y;
        FInvalidCount = 0;
    } else if (FInvalidCount <= TSignalController::kInvalidFramesBorder) {
        ++FInvalidCount;
    }
    // Positions arriving while an update is queued only overwrite the newest values, so at most
    // one update is posted at a time.
    if (FUpdatePending) {
        return;
    }
    FUpdatePending = true;
    FContext.MainLoop->Post(FLiveness.Guard([this] { RunQueuedUpdate(); }));
}

void TLiveMeasure::RunQueuedUpdate() {
    double x = 0;
    double y = 0;
    int invalid = 0;
    {
        std::lock_guard lock(FNewestLock);
        x = FNewestX;
        y = FNewestY;
        invalid = FInvalidCount;
        // Clearing the flag under the lock lets the next notification queue a fresh update.
        FUpdatePending = false;
    }
    const bool beamLost = invalid > TSignalController::kInvalidFramesBorder;
    // Positions come again: the detector is back.
    if (beamLost != FBeamLost || FDetectorLost) {
        FBeamLost = beamLost;
        FDetectorLost = false;
        ShowState();
    }
    // A position is used only when the last frame was valid. From 1 to kInvalidFramesBorder
    // invalid frames the beam is not yet shown lost, but the readout holds its last value.
    if (invalid == 0) {
        Update(x, y);
    } else {
        Changed();
    }
}

// Main thread, each second. A detector that comes back after a loss gets the page's stream
// again (it starts with its own).
void TLiveMeasure::CheckDetectorConnection() {
    TConnection& connection = *FContext.DetectorConnection;
    if (!connection.IsLost()) {
        return;
    }
    // The state is shown once per loss; later ticks only retry the connection.
    if (!FDetectorLost) {
        FDetectorLost = true;
        ShowState();
        Changed();
    }
    if (connection.CheckConnection()) {
        FContext.Detector->FXYData.SendStartStreamDataFrame(kStreamSampleRate, kStreamBand);
    }
}

void TLiveMeasure::ShowState() {
    // A lost detector takes precedence over a lost beam.
    if (FDetectorLost) {
        FScreen.State = Text("CheckConnection", "Check connection");
    } else if (FBeamLost) {
        FScreen.State = Text("BeamError", "Check laser beam");
    } else {
        FScreen.State.clear();
    }
}

void TLiveMeasure::Update(double x, double y) {
    // Alternately starts collecting and refits the centre from the newest positions.
    StartCircleMeasurmentButtonClick();
    CenterOfCircle.addPoint(x, y);
    XPos = x;
    YPos = y;
    // With kReadoutEvery 5 the readout changes on positions 0, 5, 10 and so on, while the circle
    // fit gets every position.
    if (iteration % kReadoutEvery == 0) {
        ShowReadout();
    }
    ++iteration;
    Changed();
}

void TLiveMeasure::ShowReadout() {
    FScreen.XText = "X: " + Distance(xFlag ? XPos - XFreeze : XPos);
    FScreen.YText = "Y: " + Distance(yFlag ? YPos - YFreeze : YPos);
}

void TLiveMeasure::StartCircleMeasurmentButtonClick() {
    if (!FScreen.StartDown) {
        CenterOfCircle.start();
        FScreen.StartDown = true;
    } else {
        CenterOfCircle.stop();
        ShowCircleCentre();
        FScreen.StartDown = false;
    }
    Changed();
}

void TLiveMeasure::ShowCircleCentre() {
    XCircle = CenterOfCircle.getX();
    YCircle = CenterOfCircle.getY();
    // Either coordinate at the marker shows the start prompt instead of a centre.
    if (XCircle == kMissingCircleCentre || YCircle == kMissingCircleCentre) {
        FScreen.CircleCenterResult = Text("LiveMeasure.StartMeasure", kStartMeasureText);
        return;
    }
    if (FScreen.RelativeDown) {
        XCircle -= XFreeze;
        YCircle -= YFreeze;
    }
    FScreen.CircleCenterResult = "X:" + Distance(XCircle) + ", Y:" + Distance(YCircle);
}

// Switching a zero on freezes the current position; switching it off resets the freeze to 0.
void TLiveMeasure::ZeroClick(bool& flag, double& freeze, double position) {
    flag = !flag;
    freeze = flag ? position : 0;
    ShowReadout();
    Changed();
}

void TLiveMeasure::btn1Click() {
    ZeroClick(xFlag, XFreeze, XPos);
    FScreen.XZeroDown = xFlag;
}

void TLiveMeasure::btn2Click() {
    ZeroClick(yFlag, YFreeze, YPos);
    FScreen.YZeroDown = yFlag;
}

void TLiveMeasure::CircleRelatedPosButton1Click() {
    // The buffer is cleared on entering and on leaving the mode, so the next fit uses only
    // positions from after the click.
    CenterOfCircle.clear();
    if (!FScreen.RelativeDown) {
        // The last centre shown; outside this mode it is absolute.
        const double x = XCircle;
        const double y = YCircle;
        // It refuses only when both coordinates are the marker. Otherwise the last centre becomes
        // the reference for both axes and the zero buttons are disabled.
        if (x == kMissingCircleCentre && y == kMissingCircleCentre) {
            FScreen.CircleCenterResult =
                Text("LiveMeasure.Connect", "Turn the spindle first to find the circle centre.");
            Changed();
            return;
        }
        XFreeze = x;
        YFreeze = y;
        FScreen.FrezzedPos = Text("LiveMeasure.Reference", "Reference:") + " X: " + Distance(x) +
                             ", Y: " + Distance(y);
        xFlag = yFlag = true;
        FScreen.RelativeDown = true;
        FScreen.ZeroButtonsEnabled = false;
    } else {
        FScreen.CircleCenterResult = Text("LiveMeasure.StartMeasure", kStartMeasureText);
        xFlag = yFlag = false;
        XFreeze = YFreeze = 0;
        FScreen.RelativeDown = false;
        FScreen.ZeroButtonsEnabled = true;
    }
    FScreen.XZeroDown = xFlag;
    FScreen.YZeroDown = yFlag;
    ShowReadout();
    Changed();
}

void TLiveMeasure::TrackBar1Change(int position) {
    // The track bar works in tenths: the initial position 50 gives a bound of 5.0 micrometres.
    MeasureBound = position / 10.0;
    FScreen.Bound = Text("LiveMeasure.Bound", "Bound:") + " " + Distance(MeasureBound);
    Changed();
}

std::string TLiveMeasure::Distance(double micrometres) const {
    // With no display-unit callback the text is in micrometres.
    const TUnit unit = FContext.DisplayUnit ? FContext.DisplayUnit() : TUnit::_um;
    return FContext.Converter->DistanceAndUnitToStr(unit, micrometres);
}

std::string TLiveMeasure::Text(const char* key, const char* defaultText) const {
    // Without a language table the built-in default text is shown.
    return FContext.Lang != nullptr ? FContext.Lang->GetString(key, defaultText) : defaultText;
}

void TLiveMeasure::Changed() {
    if (FContext.Changed) {
        FContext.Changed();
    }
}

} // namespace kyr5
