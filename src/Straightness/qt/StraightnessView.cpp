/*
 * Runs the single-series straightness screen. It owns a straightness controller built from the
 * context's detector, connection and main loop. It starts and stops runs: manual, automatic, or
 * semi-automatic after a countdown driven by a QTimer. Controller and configuration notifications
 * may arrive on any thread and are posted to the main loop through FLiveness. There the
 * controller's state (prepare, capture, finished) decides what the charts, result lines, point
 * list and status label show. FEvaluated keeps the last evaluation, and every finished-state plot
 * draws it, so a late live redraw cannot replace it.
 */
#include "Straightness/qt/StraightnessView.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

#include "Common/Format.h"
#include "Common/MainLoop.h"
#include "Common/qt/CoalescedRedraw.h"
#include "Common/qt/QtText.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Converter/UncertaintyText.h"
#include "Converter/UnitConverterBase.h"
#include "Device/2D.h"
#include "Device/qt/ConnectionNotEstablishedForm.h"
#include "Evaluation/Uncertainty.h"
#include "Files/GlobalConfig.h"
#include "Files/qt/SaveFailureMessage.h"
#include "Lang/Lang.h"
#include "Measurement/CircleResultsDisplay.h"
#include "Measurement/qt/RadioGroup.h"
#include "Measurement/qt/TrajectoryChart.h"
#include "Straightness/ReferenceFit.h"
#include "Straightness/qt/RelationSettingsForm.h"
#include "Straightness/qt/StraightnessFrame.h"
#include "Straightness/qt/StraightnessGCodeGeneratorViewREF.h"

namespace kyr5 {

namespace {

// The controller checks the detector's link on the screen's main loop.
TMeasDevices ControllerDevices(TTStraightnessFrame& presenter) {
    // Copies the context's pointers as they are, including null ones.
    TMeasDevices devices;
    devices.DetectorConnection = presenter.Context().DetectorConnection;
    devices.Detector = presenter.Context().Detector;
    devices.MainLoop = presenter.Context().MainLoop;
    return devices;
}

} // namespace

// The timer drives the semi-automatic countdown, ticking every kCountdownTickMs. Live plots are
// coalesced through FLivePlot. The configuration is observed only when the context has one, and
// the destructor checks the same condition.
TStraightnessView::TStraightnessView(TTStraightnessFrame& presenter)
    : FPresenter(presenter),
      FController(std::make_unique<TStraightnessController>(ControllerDevices(presenter))) {
    FController->AddObserver(this);
    FSemiAutoTimer = new QTimer(this);
    FSemiAutoTimer->setInterval(kCountdownTickMs);
    connect(FSemiAutoTimer, &QTimer::timeout, this, &TStraightnessView::OnCountdownTick);
    FLivePlot = new TCoalescedRedraw([this] { PlotRaw(); }, this);
    if (presenter.Context().Config != nullptr) {
        presenter.Context().Config->AddObserver(this);
    }
}

TStraightnessView::~TStraightnessView() {
    // Revoked before the rest of the teardown. The run is then stopped and the controller detached
    // from the detector before the observer is removed.
    FLiveness.Revoke();
    FSemiAutoTimer->stop();
    if (FPresenter.Context().Config != nullptr) {
        FPresenter.Context().Config->RemoveObserver(this);
    }
    FController->stopMeasurement();
    FController->UnregisterFromDetector();
    FController->RemoveObserver(this);
}

QString TStraightnessView::Tr(const char* key, const char* english) const {
    return ToQ(FPresenter.Context().Lang->GetString(key, english));
}

TPointCaptureMethod TStraightnessView::CaptureMethod() const {
    return FController->MeasurementConfig().PointCaptureMethod();
}

int TStraightnessView::MethodChoice() const {
    return FController->Settings().FmethodChoice;
}

// The countdown exists only while the timer runs. stopMeasurement and the final tick both stop it.
bool TStraightnessView::IsCountingDown() const {
    return FSemiAutoTimer->isActive();
}

// Any thread: the controller on every beam position, the configuration after a change of
// units. The work runs on the main thread with the values of that moment.
void TStraightnessView::Notify(TObject* Subject) {
    // Only the kind of subject is captured. The main-thread task reads the controller's state at
    // the time it runs.
    const bool config = Subject == static_cast<TObject*>(FPresenter.Context().Config);
    FPresenter.Context().MainLoop->Post(FLiveness.Guard([this, config] {
        if (config) {
            RedrawForUnits();
        } else {
            OnControllerNotified();
        }
    }));
}

void TStraightnessView::OnControllerNotified() {
    // Checked before the state switch, so a run ended by a lost link is not evaluated as finished.
    // The stop here also detaches the controller from the detector.
    if (FController->ConnectionLost() && !FController->isMeasuring() && !IsCountingDown()) {
        // The controller ended the measurement on a lost link; the points taken stay.
        stopMeasurement();
        EnableCommands();
        FLivePlot->Request();
        updateMeasurementLabelstate();
        return;
    }
    // Prepare clears the previous evaluation and both charts. During capture, live plots are
    // requested except for automatic capture. Finished evaluates and ends the run.
    switch (FController->MeasurementState()) {
    case TStraightnessController::kStatePrepare:
        FEvaluated.clear();
        Plot({});
        break;
    case TStraightnessController::kStateCapture:
        if (CaptureMethod() != pcm_auto) {
            FLivePlot->Request();
        }
        break;
    case TStraightnessController::kStateFinished:
        // Several notifications may have been queued; the first one ends the measurement.
        if (FController->isMeasuring()) {
            EvaluateAndPlot();
            // The controller still measures, so the toggle takes its stop branch. That clears
            // isMeasuring, and queued repeats of this state skip the block.
            ToggleMeasurement();
        }
        break;
    default:
        break;
    }
    updateMeasurementLabelstate();
}

void TStraightnessView::DrawNow() {
    PlotRaw();
}

void TStraightnessView::RedrawForUnits() {
    FPresenter.Translate();
    // The CNC view shows the configuration again in the new units.
    FPresenter.GCodeView().update();
    // A finished run replots its stored evaluation. Otherwise the live series is converted again.
    if (FController->MeasurementState() == TStraightnessController::kStateFinished) {
        Plot(FEvaluated);
    } else {
        PlotRaw();
    }
}

void TStraightnessView::InitialiseMeasurementTab() {
    const auto& c = FPresenter.Context();
    // Axis titles carry the current unit names in brackets. The status, buttons and result lines
    // follow.
    const QString distance = ToQ(c.Converter->UnitToStr(c.Config->DistanceDisplayUnit()));
    const QString deviation = ToQ(c.Converter->UnitToStr(c.Config->DistanceDeviationDisplayUnit()));
    FPresenter.chtXCoordinates->SetTitles(
        Tr("ToolTrajectory", "Tool trajectory"),
        Tr("toolAxis1Error", "Error in X plane") + QStringLiteral(" [%1]").arg(deviation),
        QStringLiteral("%1 [%2]").arg(Tr("ToolPosition", "Position along laser beam"), distance));
    FPresenter.chtYCoordinates->SetTitles(
        Tr("ToolTrajectory", "Straightness of movement"),
        Tr("toolAxis2Error", "Error in Y plane") + QStringLiteral(" [%1]").arg(deviation),
        QStringLiteral("%1 [%2]").arg(Tr("ToolPosition", "Tool trajectory"), distance));
    updateMeasurementLabelstate();
    EnableCommands();
    ShowResult();
}

// Positions in the distance unit, deviations in the deviation unit; with a reference line
// the zero line is that line.
void TStraightnessView::Plot(const std::vector<TPointList>& profiles) {
    const auto& c = FPresenter.Context();
    TTrajectoryChart* charts[2] = {FPresenter.chtXCoordinates, FPresenter.chtYCoordinates};
    // A reference line exists only for a finished run with a method other than raw, and only a
    // non-empty plane shows it.
    const bool referred =
        FController->MeasurementState() == TStraightnessController::kStateFinished &&
        MethodChoice() != static_cast<int>(TReferenceMethod::_rm_raw);
    for (std::size_t plane = 0; plane < 2; ++plane) {
        std::vector<TChartPoint> points;
        // A missing plane is drawn empty, so Plot({}) clears both charts.
        if (plane < profiles.size()) {
            for (const TDPoint3D& p : profiles[plane]) {
                points.push_back(
                    {c.Converter->ConvertDistance(c.Config->DistanceDisplayUnit(), p.X),
                     c.Converter->ConvertDistance(c.Config->DistanceDeviationDisplayUnit(), p.Y)});
            }
        }
        charts[plane]->SetData(points, std::nullopt);
        charts[plane]->SetZeroLineVisible(referred && !points.empty());
    }
    // Always refreshes the result lines, which clear themselves unless the state is finished.
    ShowResult();
}

void TStraightnessView::PlotRaw() {
    // A live plot still pending when the run finished must not replace the evaluation.
    if (FController->MeasurementState() == TStraightnessController::kStateFinished) {
        Plot(FEvaluated);
        return;
    }
    const TPointList serie = FController->Serie();
    // During capture before the first point, the charts are left as they are.
    if (serie.empty() &&
        FController->MeasurementState() == TStraightnessController::kStateCapture) {
        return;
    }
    // The first profile goes to the X chart and the second to the Y chart.
    Plot({RunProfile(serie, true), RunProfile(serie, false)});
    updateListOfPoints();
}

void TStraightnessView::EvaluateAndPlot() {
    FEvaluated = FController->getFinishedMeasurement();
    Plot(FEvaluated);
    updateListOfPoints();
}

// The straightness of both planes, the spread of the referred deviations.
void TStraightnessView::ShowResult() {
    const auto& c = FPresenter.Context();
    // Shown only for a finished run with exactly two evaluated profiles; any other case empties
    // both lines.
    if (FEvaluated.size() != 2 ||
        FController->MeasurementState() != TStraightnessController::kStateFinished) {
        FPresenter.lblResult->clear();
        FPresenter.lblResultUncertainty->clear();
        return;
    }
    const TUnit unit = c.Config->DistanceDeviationDisplayUnit();
    FPresenter.lblResult->setText(
        QStringLiteral("%1: X %2  Y %3 [%4]")
            .arg(Tr("StraightnessResult", "Straightness"),
                 ToQ(c.Converter->DistanceToStr(unit, ProfileStraightness(FEvaluated[0]))),
                 ToQ(c.Converter->DistanceToStr(unit, ProfileStraightness(FEvaluated[1]))),
                 ToQ(c.Converter->UnitToStr(unit))));
    ShowUncertainty(unit);
}

// "Uncertainty ± U (k = 2): X 1,2  Y 0,9 [µm]": the expanded uncertainty of each plane's
// straightness; empty when the evaluation gave none.
void TStraightnessView::ShowUncertainty(TUnit unit) {
    const auto& c = FPresenter.Context();
    const std::vector<TProfileUncertainty> u = FController->FinishedUncertainty();
    // Both planes must be valid. One invalid plane clears the whole uncertainty line.
    if (u.size() != 2 || !u[0].Valid || !u[1].Valid) {
        FPresenter.lblResultUncertainty->clear();
        return;
    }
    // Two significant digits of U, at least the unit's usual decimals (UncertaintyText.h).
    const auto Text = [&](const TProfileUncertainty& Plane) {
        return ToQ(UncertaintyAlone(
            c.Converter->ConvertDistance(unit, ExpandedUncertainty(Plane.Straightness)),
            c.Converter->GetPrecision(unit)));
    };
    FPresenter.lblResultUncertainty->setText(
        QStringLiteral("%1: X %2  Y %3 [%4]")
            .arg(Tr("UncertaintyResult", "Uncertainty \xc2\xb1 U (k = 2)"), Text(u[0]), Text(u[1]),
                 ToQ(c.Converter->UnitToStr(unit))));
}

void TStraightnessView::updateListOfPoints() {
    QTableWidget* grid = FPresenter.strngrdResult;
    // Only manual capture lists its points; every other method empties the grid.
    if (CaptureMethod() != pcm_manual) {
        grid->setRowCount(0);
        return;
    }
    const auto& c = FPresenter.Context();
    const TPointList serie = FController->Serie();
    grid->setColumnCount(4);
    // Row 0 holds the headers as ordinary items, so points start at row 1. Three points give 4
    // rows numbered "1." to "3.". setItem replaces any previous item in that cell.
    grid->setRowCount(static_cast<int>(serie.size()) + 1);
    const QString headers[] = {Tr("no", "No."), Tr("distance", "Distance"),
                               Tr("xdistance", "X distance"), Tr("ydistance", "Y distance")};
    for (int col = 0; col < 4; ++col) {
        grid->setItem(0, col, new QTableWidgetItem(headers[col]));
    }
    const TUnit distance = c.Config->DistanceDisplayUnit();
    const TUnit deviation = c.Config->DistanceDeviationDisplayUnit();
    for (std::size_t k = 0; k < serie.size(); ++k) {
        const int row = static_cast<int>(k) + 1;
        const TDPoint3D& p = serie[k];
        grid->setItem(row, 0, new QTableWidgetItem(ToQ(Format("%d.", row))));
        grid->setItem(row, 1,
                      new QTableWidgetItem(
                          ToQ(Format("%0.3f", c.Converter->ConvertDistance(distance, p.Z)))));
        grid->setItem(row, 2,
                      new QTableWidgetItem(
                          ToQ(Format("%0.3f", c.Converter->ConvertDistance(deviation, p.X)))));
        grid->setItem(row, 3,
                      new QTableWidgetItem(
                          ToQ(Format("%0.3f", c.Converter->ConvertDistance(deviation, p.Y)))));
    }
}

void TStraightnessView::updateMeasurementConfig() {
    // Applied first, so CaptureMethod already returns the new method. Tab 1 and the capture button
    // appear only for manual capture.
    FPresenter.GCodeView().Apply();
    const bool manual = CaptureMethod() == pcm_manual;
    FPresenter.InformationTab->setTabVisible(1, manual);
    FPresenter.btnCapturePointMeas->setVisible(manual);
}

void TStraightnessView::updateMeasurementLabelstate() {
    const TPointCaptureMethod method = CaptureMethod();
    QString text;
    // Any state not listed leaves the label unchanged.
    switch (FController->MeasurementState()) {
    case TStraightnessController::kStatePrepare:
        text = method == pcm_manual
                   ? Tr("strNonMan",
                        "After measurement is started, capture points in equal intervals.")
               : method == pcm_semiAuto
                   ? Tr("strNonSem", "After measurement is started, wait till the timer counts "
                                     "to 0 and run program on machine.")
                   : Tr("strNonAut", "After measuremnt is started, run program on machine.");
        break;
    case TStraightnessController::kStateCapture:
        if (!FController->isMeasuring()) {
            text = Tr("SeriesStopped", "Measurement stopped"); // stopped before its end
        } else if (FController->BeamLost()) {
            text = Tr("BeamError", "Check laser beam");
        } else {
            text = method == pcm_manual ? Tr("strMeasMan", "Capture Points in equal interval.")
                                        : Tr("strMeasSemiAuto", "Please wait till Measurement end");
        }
        break;
    case TStraightnessController::kStateFinished:
        text = Tr("strfinish", "Measurement has finished");
        break;
    default:
        return;
    }
    // The text is chosen first but not shown, because the countdown owns the label.
    if (IsCountingDown()) {
        return; // the countdown shows its seconds
    }
    // A lost link with no run overrides the text of any state.
    if (FController->ConnectionLost() && !FController->isMeasuring()) {
        text = Tr("CheckConnection", "Check connection");
    }
    FPresenter.lblMeasurementState->setText(text);
}

void TStraightnessView::SetLinearAxisName() {
    FPresenter.GCodeView().SetLinearAxisName();
    // The axis label goes straight into the controller's configuration, besides the captions.
    FController->MeasurementConfig().SetAxisLabelZ(FPresenter.edtAxis->text().toStdString());
}

void TStraightnessView::CapturePoint() {
    FController->SetCapturePoint(true);
}

// Resets only the set-up controls: start 0, stop 100, feed 1000, step 25, axes Z and X. The
// controller's measured data is untouched.
void TStraightnessView::clearData() {
    FPresenter.StartPositionEdt->setValue(0);
    FPresenter.StopPositionEdt->setValue(100);
    FPresenter.LinearFeedRateEdt->setValue(1000);
    FPresenter.StepEdt->setValue(25);
    FPresenter.edtAxis->setText(QStringLiteral("Z"));
    FPresenter.startAxisName->setText(QStringLiteral("X"));
}

void TStraightnessView::clearMeasurementData() {
    // Empties the controller, the stored evaluation, both charts and the point list, so no
    // finished-state plot can redraw the old run.
    FController->clearData();
    FEvaluated.clear();
    Plot({});
    updateListOfPoints();
}

void TStraightnessView::generateGCodes() {
    FPresenter.GCodeView().ShowGCodeGenerator();
}

void TStraightnessView::ShowStartPicture(bool start) {
    FPresenter.btnStartStopMeas->setIcon(
        FPresenter.style()->standardIcon(start ? QStyle::SP_MediaPlay : QStyle::SP_MediaStop));
}

void TStraightnessView::ToggleMeasurement() {
    // The stop branch also ends a countdown that has not started a run yet.
    if (FController->isMeasuring() || IsCountingDown()) {
        stopMeasurement();
    } else {
        const auto& c = FPresenter.Context();
        // Without a connection object or a working link, only the connection form is shown. The
        // early returns leave buttons and label as they were.
        if (c.DetectorConnection == nullptr || !c.DetectorConnection->CheckConnection()) {
            TConnectionNotEstablishedForm::Execute(*c.Lang, &FPresenter);
            return;
        }
        // A manual run's stages come from the step; the timed ones need feed and travel.
        const TStraightnessStartRefusal refusal =
            CheckCapturePlan(FController->MeasurementConfig(), CaptureMethod() == pcm_manual);
        if (refusal != TStraightnessStartRefusal::_ssr_none) {
            QMessageBox::warning(
                &FPresenter, Tr("Error", "Error"),
                Tr(StraightnessStartRefusalKey(refusal), StraightnessStartRefusalText(refusal)));
            return;
        }
        // Semi-automatic starts the countdown, which later calls startMeasurement. The other
        // methods start at once.
        if (CaptureMethod() == pcm_semiAuto) {
            startMeasurementTimer();
        } else {
            startMeasurement();
        }
    }
    EnableCommands();
    updateMeasurementLabelstate();
}

void TStraightnessView::startMeasurementTimer() {
    // The stream starts before the countdown, and startMeasurement therefore skips it for
    // semi-automatic runs.
    FPresenter.StartMeasuringStream();
    FTimerValue = kCountdownSeconds;
    ShowStartPicture(false);
    FPresenter.lblMeasurementState->setText(ToQ(Format(
        FPresenter.Context().Lang->GetString("strTimUpdate", "Please Wait: %0.1f"), FTimerValue)));
    FSemiAutoTimer->start();
}

void TStraightnessView::OnCountdownTick() {
    // Ignores a tick that was already queued when the timer was stopped.
    if (!FSemiAutoTimer->isActive()) {
        return;
    }
    // Whole tenths, so that ten ticks make a second without a rounding rest.
    if (FTimerValue > 0.05) {
        FTimerValue -= 0.1;
        FPresenter.lblMeasurementState->setText(
            ToQ(Format(FPresenter.Context().Lang->GetString("strTimUpdate", "Please Wait: %0.1f"),
                       std::max(FTimerValue, 0.0))));
        return;
    }
    FSemiAutoTimer->stop();
    startMeasurement();
    EnableCommands();
    updateMeasurementLabelstate();
}

void TStraightnessView::startMeasurement() {
    if (FController->isDataCleared()) {
        FController->clearData();
    }
    // Cleared so the finished state of the new run can never plot the previous evaluation.
    FEvaluated.clear();
    ShowStartPicture(false);
    if (CaptureMethod() != pcm_semiAuto) {
        FPresenter.StartMeasuringStream(); // the countdown has sent it
    }
    // Registered before the start. A refused start unregisters again, restores the play icon and
    // shows the reason.
    FController->RegisterWithDetector();
    if (!FController->startMeasurement()) {
        FController->UnregisterFromDetector();
        ShowStartPicture(true);
        const TStraightnessStartRefusal refusal = FController->StartRefusal();
        QMessageBox::warning(
            &FPresenter, Tr("Error", "Error"),
            Tr(StraightnessStartRefusalKey(refusal), StraightnessStartRefusalText(refusal)));
    }
}

void TStraightnessView::stopMeasurement() {
    // The timer stops first, so no pending countdown can start a run after this stop.
    FSemiAutoTimer->stop();
    ShowStartPicture(true);
    FController->stopMeasurement();
    FController->UnregisterFromDetector();
}

void TStraightnessView::EnableCommands() {
    // Idle means no run and no countdown. The capture button is enabled only during a manual run.
    const bool idle = !FController->isMeasuring() && !IsCountingDown();
    for (QToolButton* b :
         {FPresenter.btnBack3, FPresenter.btnBack4, FPresenter.SettingsBtn, FPresenter.btnReportGen,
          FPresenter.btnClearData, FPresenter.btnLoadFile, FPresenter.btnSaveFile}) {
        b->setEnabled(idle);
    }
    FPresenter.btnCapturePointMeas->setEnabled(FController->isMeasuring() &&
                                               CaptureMethod() == pcm_manual);
}

void TStraightnessView::LoadMeasurement() {
    const auto& c = FPresenter.Context();
    // Without a dialog factory, loading does nothing.
    if (!c.Dialog) {
        return;
    }
    std::unique_ptr<TOpenDialog> dialog =
        c.Dialog(&FPresenter, TStraightnessFileDialog::LoadMeasurement);
    // A load that does not succeed leaves state, charts and buttons unchanged.
    if (!FController->LoadMeasurement(*dialog).Succeeded) {
        return;
    }
    // The finished state makes Plot, ShowResult and the label treat the loaded series as an
    // evaluated run.
    FController->SetMeasurementState(TStraightnessController::kStateFinished);
    EvaluateAndPlot();
    EnableCommands();
    updateMeasurementLabelstate();
}

void TStraightnessView::SaveMeasurement() {
    const auto& c = FPresenter.Context();
    if (!c.Dialog) {
        return;
    }
    std::unique_ptr<TOpenDialog> dialog =
        c.Dialog(&FPresenter, TStraightnessFileDialog::SaveMeasurement);
    // Saving needs a TSaveDialog. Any other dialog type returns quietly.
    auto* save = dynamic_cast<TSaveDialog*>(dialog.get());
    if (save == nullptr) {
        return;
    }
    // A cancelled dialog is no error; a failed save says why (a full disk, no permission).
    const TFileControllerResult result = FController->SaveMeasurement(*save);
    if (result.Chosen && !result.Succeeded) {
        QMessageBox::warning(&FPresenter, Tr("Error", "Error"),
                             SaveFailureMessage(c.Lang, Tr("ErrorOccurs", "Error occurs")));
    }
}

void TStraightnessView::showRelationFrame() {
    const auto& c = FPresenter.Context();
    // Created once and given the controller's settings on first use. It is updated before each
    // modal run.
    if (!FRelationSettings) {
        FRelationSettings =
            std::make_unique<TRelationSettingsForm>(*c.Lang, *c.Config, *c.Converter, &FPresenter);
        FRelationSettings->forwardDeclarations(FController->Settings());
    }
    FRelationSettings->update();
    FRelationSettings->exec();
    // After the window closes, whatever its result, a finished run is evaluated again so the
    // charts follow the settings.
    if (FController->MeasurementState() == TStraightnessController::kStateFinished) {
        EvaluateAndPlot();
    }
}

} // namespace kyr5
