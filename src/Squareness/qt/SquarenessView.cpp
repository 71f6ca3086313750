/*
 * Drives the squareness measurement behind a TSquareness screen. It owns the
 * TSquarenessController, turns its notifications and the configuration's into main-loop work, and
 * draws runs, status and results into the parent's charts and labels. A start goes through
 * ToggleMeasurement, then a timer countdown in CountdownTick, then StartCapture. A stop, or the
 * controller's sc_stop, ends the capture. Draw chooses between the raw runs and the evaluated
 * result by point counts and state, and FRedraw coalesces requests for it. The settings dialog and
 * file load/save also work through the controller.
 */
#include "Squareness/qt/SquarenessView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <QLabel>
#include <QMessageBox>
#include <QStyle>
#include <QTimer>
#include <QToolButton>

#include "Common/Format.h"
#include "Common/MainLoop.h"
#include "Common/qt/CoalescedRedraw.h"
#include "Common/qt/QtText.h"
#include "Converter/UnitConverterBase.h"
#include "Device/2D.h"
#include "Device/qt/ConnectionNotEstablishedForm.h"
#include "Evaluation/Uncertainty.h"
#include "Files/GlobalConfig.h"
#include "Files/qt/SaveFailureMessage.h"
#include "Lang/Lang.h"
#include "Measurement/qt/TrajectoryChart.h"
#include "Squareness/SquarenessController.h"
#include "Squareness/qt/Squareness.h"
#include "Squareness/qt/SquarenessSettingsForm.h"

namespace kyr5 {

namespace {

// Point sizes of DataLabel's font: one for status texts, one for the result line.
constexpr int kStatusPointSize = 21;
constexpr int kResultPointSize = 26;
// A run counts as measured for the idle texts above this many points.
constexpr std::size_t kMeasuredPoints = 10;
// Arc seconds to radians: 180° is 648000″, so 1″ is π/648000 rad, about 4.85e-6 rad.
constexpr double kRadPerAsec = std::numbers::pi / 648000.0;

// The angle between the axes in the display unit with at least four decimals: the
// squareness is a few arc seconds off the right angle, which three decimals of a degree
// would hide.
QString AngleText(const TUnitConverterBase& converter, TUnit unit, double asec) {
    // For example, a unit with precision 2 still prints "%.4f", while one with precision 6 keeps
    // six decimals.
    const int decimals = std::max(converter.GetPrecision(unit), 4);
    const std::string format = "%." + std::to_string(decimals) + "f";
    return ToQ(Format(format, converter.ConvertAngle(unit, asec))) + QLatin1Char(' ') +
           ToQ(converter.UnitToStr(unit));
}

} // namespace

TSquarenessView::TSquarenessView(TSquareness& parent) : FParent(parent) {
    const TSquarenessScreenContext& context = FParent.Context();
    // The configuration's etalon angle, or 0 without a configuration, goes to the controller,
    // which notifies this view as its observer.
    FController = std::make_unique<TSquarenessController>(
        this, context.Devices, context.Config != nullptr ? context.Config->EtalonAngle() : 0.0);
    // The dialog shows the adjustment error in force.
    if (context.Config != nullptr)
        FController->SetSquarenessAdjustmentUncertainty(context.Config->EtalonAngleUncertainty());
    FController->Settings().FadjErro = FController->SquarenessAdjustmentError();
    FController->Settings().FadjErroU = FController->SquarenessAdjustmentUncertainty();
    // Repeated redraw requests collapse into one Draw call.
    FRedraw = new TCoalescedRedraw([this] { Draw(); }, this);
    if (context.Config != nullptr) {
        context.Config->AddObserver(this);
    }
}

TSquarenessView::~TSquarenessView() {
    // Revoking first keeps lambdas already posted by Notify from running on a destroyed view.
    FLiveness.Revoke();
    if (FParent.Context().Config != nullptr) {
        FParent.Context().Config->RemoveObserver(this);
    }
    // Unregisters from the beam-position record before the runs go.
    if (FController->State() == sc_start || FController->State() == sc_measuring ||
        FController->State() == sc_stop) {
        FController->EndCapture();
    }
    FController->RemoveObserver(this);
    // The controller is destroyed here, after it has stopped notifying this view and before the
    // remaining members go.
    FController.reset();
}

QString TSquarenessView::Tr(const char* key, const char* english) const {
    return ToQ(FParent.Context().Lang->GetString(key, english));
}

const std::filesystem::path& TSquarenessView::FilePath() const {
    return FController->PathToFile();
}

// Any thread: the controller after every capture step and command, the configuration after
// a change of units.
void TSquarenessView::Notify(TObject* sender) {
    // The sender is checked on the calling thread; only the flag travels into the posted lambda.
    const bool config = sender == static_cast<TObject*>(FParent.Context().Config);
    // Posting to the main loop, guarded by FLiveness, means the work runs on the main thread and
    // only while the view lives.
    FParent.Context().Devices.MainLoop->Post(FLiveness.Guard([this, config] {
        if (config) {
            FParent.Translate();
        } else {
            OnControllerNotified();
        }
    }));
}

void TSquarenessView::OnControllerNotified() {
    const measurementState state = FController->State();
    // The controller asked to stop; ToggleMeasurement ends the capture and restores the controls.
    if (state == sc_stop) {
        ToggleMeasurement();
        return; // ending the run notifies again
    }
    if (state == sc_serie0_error || state == sc_serie1_error || state == sc_error) {
        // One text per run, so that each reads right in every language. A run that ended
        // before its first point is named by the run that was captured.
        const bool reference =
            state == sc_serie0_error || (state == sc_error && FController->CapturedSerie() != 1);
        // A lost connection takes precedence over the run-specific message.
        if (FController->ConnectionLost()) {
            ShowStatus(Tr("CheckConnection", "Check connection"), kStatusPointSize);
        } else {
            ShowStatus(reference ? Tr("referenceSerieErro",
                                      "The error occur during measuring the reference serie, "
                                      "please measure the serie again.")
                                 : Tr("secondSerieErro",
                                      "The error occur during measuring the second serie, "
                                      "please measure the serie again."),
                       kStatusPointSize);
        }
        FParent.SetCommandsEnabled(true);
        ShowStartImage(true);
    }
    // Every notification that did not stop the run ends in one coalesced redraw.
    FRedraw->Request();
}

void TSquarenessView::DrawNow() {
    Draw();
}

void TSquarenessView::Draw() {
    // Both charts are cleared first, so a state that plots nothing leaves them empty.
    FParent.FirstAxis->SetData({}, std::nullopt);
    FParent.SecondAxis->SetData({}, std::nullopt);
    const measurementState state = FController->State();
    // When only the reference run has points (at least two), it is plotted raw and no evaluation
    // is tried. The idle texts are refreshed only in sc_none.
    if (FController->PointCount(0) >= 2 && FController->PointCount(1) == 0) {
        PlotRaw();
        if (state == sc_none) {
            UpdateStatus();
        }
        return;
    }
    if (state == sc_none) {
        // When idle with both runs, the evaluated result is drawn. If the evaluation gives too
        // little, the raw points and the idle status are shown instead.
        if (!ShowResult()) {
            PlotRaw();
            UpdateStatus();
        }
    } else if (state == sc_measuring || state == sc_serie0_error || state == sc_serie1_error) {
        PlotRaw();
    }
}

void TSquarenessView::PlotRaw() {
    const TSquarenessScreenContext& context = FParent.Context();
    const TUnit distance = context.Config->DistanceDisplayUnit();
    const TUnit deviation = context.Config->DistanceDeviationDisplayUnit();
    TTrajectoryChart* charts[] = {FParent.FirstAxis, FParent.SecondAxis};
    for (int index = 0; index < 2; ++index) {
        std::vector<TChartPoint> points;
        for (const TDPoint3D& p : FController->SerieSnapshot(index)) {
            // Each point's Z, in the distance display unit, is the chart's first value, and its X,
            // in the deviation display unit, is the second.
            points.push_back({context.Converter->ConvertDistance(distance, p.Z),
                              context.Converter->ConvertDistance(deviation, p.X)});
        }
        charts[index]->SetData(points, std::nullopt);
    }
}

bool TSquarenessView::ShowResult() {
    const TSquarenessResult result = FController->evaluateData(FavarLevel, FCustomAvrgValue);
    // Needs residuals of both runs and at least four values, since Values[2] and Values[3] are
    // read below.
    if (result.Empty() || result.Residuals.size() < 2 || result.Values.size() < 4) {
        return false;
    }
    const TSquarenessScreenContext& context = FParent.Context();
    const TUnitConverterBase& converter = *context.Converter;
    const TUnit distance = context.Config->DistanceDisplayUnit();
    const TUnit deviation = context.Config->DistanceDeviationDisplayUnit();
    TTrajectoryChart* charts[] = {FParent.FirstAxis, FParent.SecondAxis};
    for (int index = 0; index < 2; ++index) {
        std::vector<TChartPoint> points;
        for (const TDPoint3D& p : result.Residuals[index]->SerieSnapshot()) {
            points.push_back({converter.ConvertDistance(distance, p.Z),
                              converter.ConvertDistance(deviation, p.X)});
        }
        charts[index]->SetData(points, std::nullopt);
    }
    const TUnit angle = context.Config->AngleDisplayUnit();
    // The slope unit is mils per inch in the imperial system and micrometres per metre otherwise.
    const TUnit slope = context.Config->UnitSystem() == TUnitSystem::_imperial ? TUnit::_milsPerInch
                                                                               : TUnit::_umPerM;
    // The deviation from the right angle in radians; for example, 5″ over the right angle gives 5
    // × π/648000, about 2.42e-5 rad. With a valid uncertainty, the text below adds the expanded
    // uncertainty, also converted to radians; otherwise it shows only the value and unit.
    const double errorRad = (result.Angle() - kRightAngleAsec) * kRadPerAsec;
    // The squareness error as "value ± U unit (k = 2)" with its expanded uncertainty.
    const std::string error =
        result.Uncertainty.Valid
            ? converter.angularErrorPerDistanceWithUncertaintyToStr(
                  slope, errorRad, ExpandedUncertainty(result.Uncertainty.Angle) * kRadPerAsec) +
                  " " + converter.UnitToStr(slope) + " (k = 2)"
            : converter.angularErrorPerDistanceAndUnitToStr(slope, errorRad);
    ShowStatus(QStringLiteral("%1: %2 , %3")
                   .arg(Tr("SquarenessError", "Angle between the axes"),
                        AngleText(converter, angle, result.Angle()), ToQ(error)),
               kResultPointSize);
    // Yangles shows Values[2] for the first run and Values[3] for the second, each formatted as a
    // slope.
    FParent.Yangles->setText(
        QStringLiteral("%1: %2\n%3: %4")
            .arg(Tr("FirstSerie", "First serie"),
                 ToQ(converter.angularErrorPerDistanceAndUnitToStr(slope, result.Values[2])),
                 Tr("SecondSerie", "Second serie"),
                 ToQ(converter.angularErrorPerDistanceAndUnitToStr(slope, result.Values[3]))));
    return true;
}

void TSquarenessView::ShowStatus(const QString& text, int pointSize) {
    // The label's font is copied, resized and set back, so its other font properties stay.
    QFont font = FParent.DataLabel->font();
    font.setPointSize(pointSize);
    FParent.DataLabel->setFont(font);
    FParent.DataLabel->setText(text);
}

void TSquarenessView::UpdateStatus() {
    // During the countdown, the status shows the start text once the controller is in sc_start.
    // Otherwise it shows the seconds left with one decimal and a comma; for example, 2.5 s passed
    // of a 10 s countdown shows "7,5 s".
    if (IsCountdownRunning()) {
        if (FController->State() == sc_start) {
            ShowStatus(Tr("measStart", "Measurement has started"), kStatusPointSize);
        } else {
            ShowStatus(
                QStringLiteral("%1: %2 s")
                    .arg(Tr("waitForTimer", "Please wait"))
                    .arg(QString::number(kCountdownSeconds - FMeasurementStartSecondsPassed, 'f', 1)
                             .replace(QLatin1Char('.'), QLatin1Char(','))),
                kStatusPointSize);
        }
        return;
    }
    // Outside the countdown, only the idle state changes the text here.
    if (FController->State() != sc_none) {
        return;
    }
    // A run counts as measured with more than kMeasuredPoints points. With both runs measured, or
    // only the second, the text is left unchanged.
    const bool first = FController->PointCount(0) > kMeasuredPoints;
    const bool second = FController->PointCount(1) > kMeasuredPoints;
    if (!first && !second) {
        ShowStatus(Tr("sqrtBeforeStart", "Press Start in software"), kStatusPointSize);
    } else if (first && !second) {
        ShowStatus(Tr("secondMeasure", "Please wait till the device move to next position and "
                                       "begin measurement of second axis"),
                   kStatusPointSize);
    }
}

bool TSquarenessView::IsCountdownRunning() const {
    return FMeasurementStartTimer != nullptr && FMeasurementStartTimer->isActive();
}

void TSquarenessView::StartStream(int band) {
    // Without a detector, nothing is sent.
    if (T2D* detector = FParent.Context().Devices.Detector) {
        detector->FXYData.SendStartStreamDataFrame(kSquarenessSampleRate, band);
    }
}

void TSquarenessView::ShowStartImage(bool start) {
    QToolButton* button = FParent.btnStartStopMeas;
    button->setIcon(
        button->style()->standardIcon(start ? QStyle::SP_MediaPlay : QStyle::SP_MediaStop));
    button->setText(start ? Tr("Start", "Start") : Tr("Stop", "Stop"));
}

void TSquarenessView::ToggleMeasurement() {
    // Three cases by state: a running countdown is cancelled, a running capture is ended, and
    // otherwise a new start begins with the countdown.
    FMeasurementStartSecondsPassed = 0.0;
    const TSquarenessScreenContext& context = FParent.Context();
    // The configuration's averaging, or 0 without a configuration, is the band the stream returns
    // to after any stop.
    const int averaging = context.Config != nullptr ? context.Config->Averaging() : 0;
    if (IsCountdownRunning()) {
        StopCountdown();
        ShowStartImage(true);
        FParent.SetCommandsEnabled(true);
        ShowStatus(Tr("MeasStopped", "Measurement has been stoped by user."), kResultPointSize);
        StartStream(averaging);
        return;
    }
    const measurementState state = FController->State();
    // The countdown is stopped before EndCapture, and the stream restarts with the full averaging.
    if (state == sc_start || state == sc_measuring || state == sc_stop) {
        FParent.SetCommandsEnabled(true);
        ShowStartImage(true);
        StopCountdown();
        FController->EndCapture();
        UpdateStatus();
        StartStream(averaging);
        return;
    }
    // Starting needs the detector selection to be a device; otherwise the connection form is shown
    // and nothing else changes.
    if (!DetectorSelectionIsDevice(context.Devices)) {
        TConnectionNotEstablishedForm::Execute(*context.Lang, &FParent);
        return;
    }
    FParent.DataLabel->setStyleSheet(QString());
    FParent.SetCommandsEnabled(false);
    // Integer division scales the averaging to the squareness sample rate. For example, at a rate
    // of 20, 100 / 20 = 5, so an averaging of 50 gives band 10.
    StartStream(averaging / (100 / kSquarenessSampleRate));
    ShowStartImage(false);
    StartCountdown();
}

void TSquarenessView::StartCountdown() {
    // The timer is made on first use, owned by the view and connected once; later starts reuse it.
    if (FMeasurementStartTimer == nullptr) {
        FMeasurementStartTimer = new QTimer(this);
        FMeasurementStartTimer->setInterval(kCountdownTickMs);
        connect(FMeasurementStartTimer, &QTimer::timeout, this, &TSquarenessView::CountdownTick);
    }
    FMeasurementStartTimer->start();
    UpdateStatus();
}

void TSquarenessView::StopCountdown() {
    if (FMeasurementStartTimer != nullptr) {
        FMeasurementStartTimer->stop();
    }
}

void TSquarenessView::CountdownTick() {
    if (!IsCountdownRunning()) {
        return;
    }
    // Counted in tenths, so that a hundred ticks make exactly ten seconds.
    if (std::lround(FMeasurementStartSecondsPassed * 10) < std::lround(kCountdownSeconds * 10)) {
        // Each tick adds its interval in seconds. Repeated additions of 0.1 drift to values like
        // 9.9999999, and the check above rounds that to 100 tenths, so the hundredth tick still
        // ends the countdown.
        FMeasurementStartSecondsPassed += kCountdownTickMs / 1000.0;
        UpdateStatus();
        return;
    }
    FMeasurementStartSecondsPassed = 0.0;
    // On refusal, the controls go back to Start, the controller's reason is shown in the current
    // language, and the stream returns to the plain averaging.
    if (!FController->StartCapture()) {
        StopCountdown();
        const TSquarenessStartRefusal refusal = FController->StartRefusal();
        ShowStartImage(true);
        FParent.SetCommandsEnabled(true);
        ShowStatus(Tr(SquarenessStartRefusalKey(refusal), SquarenessStartRefusalText(refusal)),
                   kStatusPointSize);
        const TSquarenessScreenContext& context = FParent.Context();
        StartStream(context.Config != nullptr ? context.Config->Averaging() : 0);
        return;
    }
    // UpdateStatus runs while the timer is still active, so it takes the countdown branch and
    // shows the start text once the controller is in sc_start.
    UpdateStatus();
    StopCountdown();
}

void TSquarenessView::DeleteData() {
    FController->DeleteData();
    FParent.Yangles->clear();
}

void TSquarenessView::LoadSaveSeries(int index) {
    const TSquarenessScreenContext& context = FParent.Context();
    // Without a dialog factory, neither loading nor saving can run.
    if (!context.Dialog) {
        return;
    }
    // isSaveToFileSelected decides whether run index is saved or loaded.
    std::unique_ptr<TOpenDialog> dialog =
        context.Dialog(&FParent, isSaveToFileSelected ? TSquarenessFileDialog::SaveSerie
                                                      : TSquarenessFileDialog::LoadSerie);
    TFileControllerResult result;
    if (isSaveToFileSelected) {
        // A save needs a TSaveDialog; any other dialog ends the call without a message.
        auto* save = dynamic_cast<TSaveDialog*>(dialog.get());
        if (save == nullptr) {
            return;
        }
        result = FController->saveSerie(index, *save);
    } else {
        result = FController->LoadSerie(index, *dialog);
    }
    // A cancelled dialog is no error; a failed save says why (a full disk, no permission).
    if (result.Chosen && !result.Succeeded) {
        // A failed load shows only the headline; a failed save adds the reasons from
        // SaveFailureMessage.
        const QString headline = Tr("ErrorOccurs", "Error occurs");
        QMessageBox::warning(
            &FParent, Tr("Error", "Error"),
            isSaveToFileSelected ? SaveFailureMessage(FParent.Context().Lang, headline) : headline);
    }
}

void TSquarenessView::updateSettings() {
    TTheSquarenessSettingsForm form(*FParent.Context().Lang, *FParent.Context().Config,
                                    *FParent.Context().Converter, &FParent);
    // The dialog edits the controller's settings directly. OnApply runs only on Apply and passes
    // the smoothing and adjustment values on to the controller.
    form.forwardDeclarations(FController->Settings());
    form.OnApply = [this](const TSquarenessSettings& settings) {
        FavarLevel = settings.FavrgType;
        ToggleAvaraging(settings.FavgrEn);
        SetSquarenessAdjustmentError(settings.FadjErro);
        FController->SetSquarenessAdjustmentUncertainty(settings.FadjErroU);
    };
    form.exec();
    // Runs after the dialog closes, whether it was applied or cancelled.
    FController->updateSettings();
}

void TSquarenessView::ToggleAvaraging(bool val) {
    FController->SetAveraging(val);
}

void TSquarenessView::SetSquarenessAdjustmentError(double val) {
    FController->SetSquarenessAdjustmentError(val);
}

void TSquarenessView::Translate() {
    // The view's texts come from Tr during Draw, so a redraw renews them in the new language.
    FRedraw->Request();
}

} // namespace kyr5
