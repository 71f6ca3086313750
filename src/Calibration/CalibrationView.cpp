/*
 * Connects the calibration window to the controller, the detector and the transfer manager. init
 * registers the view and the controller as observers of each other and installs detector hooks; it
 * must run before any other call that touches the window. startThread runs StartSequence on a
 * worker thread, which asks for the scale and the offset and then starts the controller. Work that
 * can come from other threads reaches the window only through OnMain. FLock guards the answered
 * offset and the last folder, which the worker, the hooks and the main thread share.
 */
#include "Calibration/CalibrationView.h"

#include "Common/Format.h"
#include "Connection/ConnectionGlobal/Connection.h"

namespace kyr5 {

void TCalibrationView::TClockEvent::SetEvent() {
    FSet.store(true);
}

void TCalibrationView::TClockEvent::ResetEvent() {
    FSet.store(false);
}

bool TCalibrationView::TClockEvent::WaitFor(std::uint64_t timeoutMs) {
    // Polls the flag every kEventPollMs on the given clock. It answers false once the waited time
    // reaches the timeout without the event, so a wait can run up to one poll past the timeout.
    for (std::uint64_t waited = 0; !FSet.load(); waited += kEventPollMs) {
        if (waited >= timeoutMs)
            return false;
        FClock.SleepMs(kEventPollMs);
    }
    return true;
}

// With no waitClock, both events wait on the main loop's clock. The connection watch, once
// enabled, calls CheckDetectorConnection every kLinkCheckMs.
TCalibrationView::TCalibrationView(TCalibrationController& controller, T2D& detector,
                                   TMainLoop& mainLoop, const TLang* lang, TClock* waitClock,
                                   TConnection* detectorConnection)
    : FController(controller), FDetector(detector), FMainLoop(mainLoop), FLang(lang),
      FHooks(std::make_shared<THookTarget>()),
      FScaleChecked(waitClock != nullptr ? *waitClock : mainLoop.Clock()),
      FOffsetChecked(waitClock != nullptr ? *waitClock : mainLoop.Clock()),
      FDetectorConnection(detectorConnection),
      FConnectionWatch(&mainLoop, TConnection::kLinkCheckMs,
                       [this] { CheckDetectorConnection(); }) {}

TCalibrationView::~TCalibrationView() {
    FLiveness.Revoke();
    WaitForStartThread();
    if (FDoCalcOffset.exchange(false))
        FDetector.FXYData.RemoveObserver(this);
    // Only init registers the observers and hooks, so a view that never had a window has none to
    // remove.
    if (FCalibrationFrame != nullptr) {
        FDetector.UpdateHooks([](TDeviceHooks& hooks) {
            hooks.OffsetReceived = nullptr;
            hooks.ScaleReceived = nullptr;
        });
        {
            // Nulling View under the hook lock means that a hook already running on another thread
            // either finishes before this point or finds null and does nothing. The hooks hold
            // FHooks by shared pointer, so the target outlives the view.
            std::lock_guard lock(FHooks->Lock);
            FHooks->View = nullptr;
        }
        RemoveObserver(&FController);
        FController.RemoveObserver(this);
        FController.Transfer().RemoveObserver(this);
    }
}

void TCalibrationView::init(TCalibrationWindow& frame) {
    FCalibrationFrame = &frame;
    FTimer = std::make_unique<TCalibrationTimer>(
        FMainLoop, frame, Text("CalibrationInProgress", "Calibration in progress"));
    FHooks->View = this;
    // The hooks capture the shared target and not this, so the detector can keep them after the
    // view is gone.
    FDetector.UpdateHooks([target = FHooks](TDeviceHooks& hooks) {
        hooks.OffsetReceived = [target](float x, float y) {
            std::lock_guard lock(target->Lock);
            if (target->View != nullptr)
                target->View->getOffset(x, y);
        };
        hooks.ScaleReceived = [target](float x, float y) {
            std::lock_guard lock(target->Lock);
            if (target->View != nullptr)
                target->View->getScale(x, y);
        };
    });
    FController.AddObserver(this);
    FController.Transfer().AddObserver(this);
    // The controller observes the view as well, which is how SetMeasuringState reaches it as a
    // command.
    AddObserver(&FController);
    SetMeasuringState(_stop);
}

std::string TCalibrationView::Text(std::string_view key, std::string_view defaultText) const {
    return FLang != nullptr ? FLang->GetString(key, defaultText) : std::string(defaultText);
}

// On the main thread the task runs at once. From any other thread it is posted wrapped by
// FLiveness.Guard.
void TCalibrationView::OnMain(TMainLoop::TTask task) {
    if (FMainLoop.IsMainThread())
        task();
    else
        FMainLoop.Post(FLiveness.Guard(std::move(task)));
}

void TCalibrationView::startThread() {
    // A previous sequence is joined first, so only one sequence runs at a time.
    WaitForStartThread();
    // The edits are read here on the calling thread, because the worker reaches the window only
    // through OnMain.
    const TStart start{FCalibrationFrame->NumberOfPoints(), FCalibrationFrame->Pitch(),
                       FCalibrationFrame->OffsetX(), FCalibrationFrame->OffsetY()};
    FStartThread = std::jthread([this, start] { StartSequence(start); });
}

void TCalibrationView::WaitForStartThread() {
    if (FStartThread.joinable())
        FStartThread.join();
}

// Asks for the scale and the offset (at most 5 s each), then starts the capture when the
// grid is given and the offset is cleared.
void TCalibrationView::StartSequence(TStart start) {
    OnMain([this] { FCalibrationFrame->SetBusy(true); });
    {
        std::lock_guard lock(FLock);
        // Clears any answer from an earlier run, so that only an offset answered during this
        // sequence can replace the edits' values.
        FAnsweredOffset.reset();
    }
    FScaleChecked.ResetEvent();
    FOffsetChecked.ResetEvent();
    FDetector.FXYData.SendGetScale();
    if (!FScaleChecked.WaitFor(kAnswerWaitMs))
        FScaleChecked.ResetEvent();
    FDetector.FXYData.SendGetOffset();
    if (!FOffsetChecked.WaitFor(kAnswerWaitMs))
        FOffsetChecked.ResetEvent();
    {
        std::lock_guard lock(FLock);
        // If the detector answered, its offset replaces the window's. Otherwise the edits' values
        // stand, and a nonzero offset such as (0.2, 0) fails the start.
        if (FAnsweredOffset)
            std::tie(start.OffsetX, start.OffsetY) = *FAnsweredOffset;
    }
    std::string failure;
    // The checks run in order, so with no points the window only asks for the number of points,
    // even when the pitch is also 0.
    if (start.Points == 0)
        failure = Text("EnterNumberOfPointsInLine", "Enter number of points in line");
    else if (start.Pitch == 0)
        failure = Text("EnterPitch", "Enter pitch");
    else if (start.OffsetX != 0 || start.OffsetY != 0)
        failure = Text("DeleteOffsetAndAdjustbeamPositionAgain",
                       "Delete offset and adjust beam position again");
    if (failure.empty()) {
        SetMeasuringState(_measuring);
        OnMain([this] {
            FGridRows = 0;
            FCalibrationFrame->ClearGrid();
        });
        // The grid is set before start so the capture uses this run's size and pitch.
        FController.SetGrid(start.Points, start.Pitch);
        FController.start();
        OnMain([this] {
            FTimer->SetEnabled(true);
            FConnectionWatch.SetEnabled(FDetectorConnection != nullptr);
            FCalibrationFrame->SetShowErrorEnabled(false);
        });
    } else {
        OnMain([this, failure] { FCalibrationFrame->SetStatusText(failure); });
    }
    // Busy is cleared whether the start succeeded or not.
    OnMain([this] { FCalibrationFrame->SetBusy(false); });
}

// Runs on the main thread. It is reached from the controller's standby state and from a lost
// connection.
void TCalibrationView::stop() {
    FConnectionWatch.SetEnabled(false);
    FController.stop();
    FCalibrationFrame->SetShowErrorEnabled(true);
    SetMeasuringState(_stop);
    FTimer->SetEnabled(false);
    FTimer->Enabled(); // the label's colour back to the default
    FCalibrationFrame->SetGridEnabled(true);
    FCalibrationFrame->SetStatusText(Text("MeasuremetFinished", "Measuremnt finished"));
}

// The points captured so far stay in the table, to be saved or sent.
void TCalibrationView::CheckDetectorConnection() {
    // The watch turns itself off once the measurement has ended by any route.
    if (MeasuringState() != _measuring) {
        FConnectionWatch.SetEnabled(false);
        return;
    }
    if (!FDetectorConnection->IsLost())
        return;
    stop();
    FCalibrationFrame->SetStatusText(Text("CheckConnection", "Check connection"));
}

void TCalibrationView::clearView() {
    FGridRows = 0;
    FCalibrationFrame->ClearGrid();
}

bool TCalibrationView::loadFromFile(const std::filesystem::path& path) {
    // An empty path does nothing and answers true.
    if (path.empty())
        return true;
    {
        std::lock_guard lock(FLock);
        newDirectory = path.parent_path();
    }
    clearView();
    SetFilePath(path);
    SetMeasuringState(_loadingFile); // the controller loads now
    // This relies on the controller doing the load inside the notification of the state change
    // above, so its error is already set here.
    const bool loaded = FController.LastFileError().empty();
    SetMeasuringState(_stop);
    return loaded;
}

bool TCalibrationView::saveToFile(const std::filesystem::path& path) {
    SetFilePath(path);
    if (path.empty())
        return true;
    {
        std::lock_guard lock(FLock);
        newDirectory = path.parent_path();
    }
    SetMeasuringState(_savingFile); // the controller writes now
    // As with loading, the write happens during the notification, so the error is current.
    const bool saved = FController.LastFileError().empty();
    SetMeasuringState(_stop);
    return saved;
}

void TCalibrationView::readCalibrationData() {
    SetMeasuringState(_readingData);
    clearView();
    FController.readCalibrationData();
}

void TCalibrationView::sendCalibrationData() {
    SetMeasuringState(_sendingData);
    FController.sendCalibrationData();
}

void TCalibrationView::resetCalibrationTable() {
    SetMeasuringState(_sendingData);
    FController.Transfer().resetCalibrationTable();
}

std::filesystem::path TCalibrationView::LastFolder() const {
    std::lock_guard lock(FLock);
    return newDirectory;
}

void TCalibrationView::ShowRows(const TCalibrationPointList& rows) {
    clearView();
    // Numbers run on across rows: a 3 x 3 grid shows rows 1 to 9.
    for (const TCalibrationRow& row : rows)
        for (const TPoint3D& point : row)
            FCalibrationFrame->AddGridRow(Format("%d", ++FGridRows), Format("%.3f", point.X),
                                          Format("%.3f", point.Y));
}

// Toggles the grid between the measured points and their errors.
void TCalibrationView::showData() {
    // FIsErrorShown true means the grid currently holds the errors, so this switches back to the
    // points.
    if (FIsErrorShown) {
        ShowRows(FController.PointList());
        FCalibrationFrame->SetShowErrorCaption(Text("ShowError", "Show error"));
    } else {
        ShowRows(FController.ErrorPointList());
        FCalibrationFrame->SetShowErrorCaption(Text("ShowReal", "Show real"));
    }
    FIsErrorShown = !FIsErrorShown;
}

void TCalibrationView::startOffsetSearch() {
    FController.clearMinMaxOffsetXY();
    // The extremes restart on every call, but the exchange makes sure the observer is added only
    // once.
    if (!FDoCalcOffset.exchange(true))
        FDetector.FXYData.AddObserver(this);
}

// Ends the search: the offset is the middle of the travel seen, shown in the offset edits.
void TCalibrationView::stopOffsetSearch() {
    if (!FDoCalcOffset.exchange(false))
        return;
    FDetector.FXYData.RemoveObserver(this);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    FController.OffsetExtremes(minX, maxX, minY, maxY);
    // EvaluateOffset works out the offset from the extremes, and the snapshot taken after it reads
    // the result.
    FDetector.FXYData.EvaluateOffset(minX, maxX, minY, maxY);
    const TXYDataValues values = FDetector.FXYData.Snapshot();
    FCalibrationFrame->SetOffset(values.FOffsetX, values.FOffsetY);
}

// Called through the OffsetReceived hook on the thread that runs it.
void TCalibrationView::getOffset(double X, double Y) {
    {
        std::lock_guard lock(FLock);
        // Stored before the event is set, so StartSequence finds it as soon as its wait returns.
        FAnsweredOffset = std::pair{X, Y};
    }
    OnMain([this, X, Y] { FCalibrationFrame->SetOffset(X, Y); });
    FOffsetChecked.SetEvent();
}

void TCalibrationView::getScale(double X, double Y) {
    OnMain([this, X, Y] { FCalibrationFrame->SetScale(X, Y); });
    FScaleChecked.SetEvent();
}

void TCalibrationView::Notify(TObject* subject) {
    if (subject == &FController)
        OnController();
    else if (subject == &FController.Transfer())
        OnTransfer();
    else if (subject == &FDetector.FXYData)
        OnBeamPosition();
}

// The controller's state and point as they are now; the window work follows on the main
// thread.
void TCalibrationView::OnController() {
    // State and point are read on the notifying thread, so the main-thread task shows them as they
    // were at this notification.
    const auto state = FController.State();
    const TPoint3D point = FController.CurrentPoint();
    const bool loading = MeasuringState() == _loadingFile;
    OnMain([this, state, point, loading] {
        // Standby means the capture has ended, and the window goes through the same stop as a user
        // stop.
        if (state == TCalibrationController::_standby) {
            stop();
            return;
        }
        if (state != TCalibrationController::_capturing)
            return;
        FCalibrationFrame->AddGridRow(Format("%d", ++FGridRows), Format("%.3f", point.X),
                                      Format("%.3f", point.Y));
        // During a file load each capturing notification also brings the edits up to date with the
        // table's size and pitch.
        if (loading) {
            RefreshEdits();
        } else {
            FCalibrationFrame->ScrollGridToEnd();
        }
    });
}

// The transfer's progress in the status label; a finished read shows the table, a finished
// transfer returns to the stopped state.
void TCalibrationView::OnTransfer() {
    TCalibrationCommunicationManager& transfer = FController.Transfer();
    // The state and indices are copied here, because the main-thread task runs later.
    const TCalibrationState state = transfer.State();
    const int indexX = transfer.IndexX();
    const int indexY = transfer.IndexY();
    OnMain([this, state, indexX, indexY] {
        const auto point = [&](std::string_view key, std::string_view text) {
            return Text("Point", "Point") + Format(" X: %d  Y: %d ", indexX, indexY) +
                   Text(key, text);
        };
        switch (state) {
        case _parametersFrameReceived:
            FCalibrationFrame->SetStatusText(
                Text("ParametersFrameHasBeenReceived", "Parameters frame has been received"));
            break;
        case _receivingData:
            FCalibrationFrame->SetStatusText(point("HasBeenReceived", "has been received"));
            break;
        case _endFrameReceived:
            FCalibrationFrame->SetStatusText(
                Text("EndFrameHasBeenReceived", "End frame has been received"));
            // A finished read fills the grid through showData, which also switches the grid's
            // mode.
            showData();
            SetMeasuringState(_stop);
            break;
        case _startFrameSent:
            FCalibrationFrame->SetStatusText(
                Text("StartFrameHasBeenSent", "Start frame has been sent"));
            break;
        case _paramteresFrameSent:
            FCalibrationFrame->SetStatusText(
                Text("ParametersFrameHasBeenSent", "Parameters frame has been sent"));
            break;
        case _sendingPoints:
            FCalibrationFrame->SetStatusText(point("HasBeenSent", "has been sent"));
            break;
        case _endFrameSent:
            FCalibrationFrame->SetStatusText(
                Text("EndFrameHasBeenSent", "End frame has been sent"));
            SetMeasuringState(_stop);
            break;
        case _standby:
            break;
        }
        // Runs for every state, so the edits follow the parameters of the table being read or
        // sent.
        RefreshEdits();
    });
}

void TCalibrationView::RefreshEdits() {
    FCalibrationFrame->SetNumberOfPoints(FController.PointsInRow());
    FCalibrationFrame->SetPitch(FController.Pitch());
    const TXYDataValues values = FDetector.FXYData.Snapshot();
    FCalibrationFrame->SetScale(values.FScaleX, values.FScaleY);
}

// Offset search: the extremes of the beam's travel so far.
void TCalibrationView::OnBeamPosition() {
    // stopOffsetSearch clears the flag before removing the observer, so a notification that races
    // the removal is ignored.
    if (!FDoCalcOffset.load())
        return;
    const TXYDataValues values = FDetector.FXYData.Snapshot();
    // The sample is added to the controller's extremes first, so the label includes it.
    FController.getMinMaxOffsetXY(values.FX, values.FY);
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    FController.OffsetExtremes(minX, maxX, minY, maxY);
    OnMain([this, minX, maxX, minY, maxY] {
        FCalibrationFrame->SetOffsetLabel(
            Format("Min X: %.3f Max X: %.3f\r\nMin Y: %3.f Max X: %3.f", minX, maxX, minY, maxY));
    });
}

} // namespace kyr5
