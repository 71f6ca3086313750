/*
 * Presenter of a circle measurement screen that sits between the frame's widgets and the series
 * controller. Notify may run on any thread, so it only posts work to the main loop. There a
 * controller notification ends in a coalesced redraw request, and TCoalescedRedraw then calls
 * Draw. Draw takes one snapshot of the series and feeds the polar, trajectory and centres charts,
 * the result grid and the label. The start/stop button checks the connection, switches the
 * detector's stream band and calls the start or stop handler; these set FShowsMeasuring, lock or
 * unlock the controls and run the status timer. Init must be called before controller
 * notifications arrive; Release and the destructor undo it.
 */
#include "Measurement/qt/CircleMeasView.h"

#include <QApplication>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QLabel>
#include <QLegendMarker>
#include <QLineSeries>
#include <QMessageBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QValueAxis>

#include "Common/MainLoop.h"
#include "Common/ServiceMode.h"
#include "Common/qt/CoalescedRedraw.h"
#include "Common/qt/FontLabelScaler.h"
#include "Common/qt/QtText.h"
#include "Connection/ConnectionGlobal/Connection.h"
#include "Converter/UnitConverterBase.h"
#include "Device/2D.h"
#include "Device/qt/ConnectionNotEstablishedForm.h"
#include "Files/GlobalConfig.h"
#include "Files/qt/SaveFailureMessage.h"
#include "Lang/Lang.h"
#include "Measurement/AutomaticCutDebugFile.h"
#include "Measurement/BasicMeasView.h"
#include "Measurement/MeasurementStateTimer.h"
#include "Measurement/qt/CentresChart.h"
#include "Measurement/qt/CircleMeasurementFrame.h"
#include "Measurement/qt/CircleSettingsForm.h"
#include "Measurement/qt/CircleSetupView.h"
#include "Measurement/qt/PolarRunoutChart.h"
#include "Measurement/qt/RadioGroup.h"
#include "Measurement/qt/TrajectoryChart.h"

namespace kyr5 {

namespace {

// The sample rate sent with every change of stream band.
constexpr int kStreamSampleRate = 100;
// Refresh period of the status label, so a device's state shows at most about 100 ms late.
constexpr int kStatusTickMs = 100;

// Item indices of rgRelation1. The order must match the three texts set in ResetView.
enum TRelation { _detector = 0, _gravity = 1, _angle = 2 };

} // namespace

// FRedraw and FStatusTimer get this as their Qt parent. The configuration observer is added here,
// but the controller observer only in Init.
TCircleMeasView::TCircleMeasView(TCircleMeasurementFrame& frame) : FFrame(frame) {
    FRedraw = new TCoalescedRedraw([this] { Draw(); }, this);
    FStatusTimer = new QTimer(this);
    FStatusTimer->setInterval(kStatusTickMs);
    // On each tick the status polls both accelerometers. A missing laser or detector counts as
    // waiting. The combined text and colour rule go to ShowState.
    connect(FStatusTimer, &QTimer::timeout, this, [this] {
        const TCircleScreenContext& context = FFrame.Context();
        const TMeasurementState detector =
            context.Detector ? context.Detector->FAccelerometer.Snapshot().FMeasurementState
                             : TMeasurementState::_waiting;
        const TMeasurementState laser =
            context.Laser ? context.Laser->FAccelerometer.Snapshot().FMeasurementState
                          : TMeasurementState::_waiting;
        const TMeasurementStatusText text = MeasurementStatusText(laser, detector);
        ShowState(Tr(text.Key, text.Default), text.Colour);
    });
    // Registers only when a configuration exists; the destructor checks the same pointer before
    // removing.
    if (FFrame.Context().Config != nullptr) {
        FFrame.Context().Config->AddObserver(this);
    }
}

TCircleMeasView::~TCircleMeasView() {
    // Stops controller notifications before the view's members go away.
    Release();
    if (FFrame.Context().Config != nullptr) {
        FFrame.Context().Config->RemoveObserver(this);
    }
}

QString TCircleMeasView::Tr(const char* key, const char* english) const {
    return ToQ(FFrame.Context().Lang->GetString(key, english));
}

bool TCircleMeasView::IsAxial() const {
    return FFrame.Context().Kind == TCircleScreenKind::Axial;
}

// Distance and deviation units come from the configuration. Slope follows the unit system:
// imperial gives mils per inch, anything else mm per m.
TCircleDisplayUnits TCircleMeasView::Units() const {
    const TCircleScreenContext& context = FFrame.Context();
    TCircleDisplayUnits units;
    units.Converter = context.Converter;
    units.Distance = context.Config->DistanceDisplayUnit();
    units.Deviation = context.Config->DistanceDeviationDisplayUnit();
    units.Slope = context.Config->UnitSystem() == TUnitSystem::_imperial ? TUnit::_milsPerInch
                                                                         : TUnit::_mmPerM;
    return units;
}

void TCircleMeasView::Init() {
    // FObserving makes Init safe to call repeatedly: the controller gets this observer once, and
    // Release removes it once.
    if (!FObserving) {
        FFrame.Context().Controller->AddObserver(this);
        FObserving = true;
    }
    refreshView();
}

void TCircleMeasView::Release() {
    if (FObserving) {
        FFrame.Context().Controller->RemoveObserver(this);
        FObserving = false;
    }
}

// Any thread: the controller after a stop, a load or a service evaluation; the configuration
// after a change of units. The work runs on the main thread with the values of that moment.
void TCircleMeasView::Notify(TObject* Subject) {
    // Only the configuration pointer selects the units path; any other subject is handled as the
    // controller. The flag is captured by value, because Subject itself is not used on the main
    // thread.
    const bool config = Subject == static_cast<TObject*>(FFrame.Context().Config);
    FFrame.Context().MainLoop->Post(FLiveness.Guard([this, config] {
        if (config) {
            FFrame.SetupView().update();
            refreshView();
        } else {
            OnControllerNotified();
        }
    }));
}

void TCircleMeasView::OnControllerNotified() {
    TCircleSeriesController& controller = *FFrame.Context().Controller;
    // FShowsMeasuring is set only by this view's own start. When the controller has stopped by
    // itself (for example an emergency stop), the screen is switched back, using the controller's
    // stop reason, before the redraw.
    if (FShowsMeasuring && controller.MeasurementState() != _ms_measuring) {
        ShowStopped(controller.LastStopState());
        ShowInstructionAfterStartStop();
    }
    updateView();
}

void TCircleMeasView::updateView() {
    FRedraw->Request();
}

int TCircleMeasView::RedrawCount() const {
    return FRedraw->DrawCount();
}

void TCircleMeasView::DrawNow() {
    Draw();
}

void TCircleMeasView::refreshView() {
    ResetView();
    updateView();
}

void TCircleMeasView::ResetView() {
    TCircleMeasurementFrame& f = FFrame;
    const TCircleDisplayUnits units = Units();
    const QString deviation = ToQ(units.Converter->UnitToStr(units.Deviation));
    const QString distance = ToQ(units.Converter->UnitToStr(units.Distance));
    // Each title carries the converter's unit name in brackets. The data are emptied so that no
    // old series stays on screen.
    f.chtPolar->SetTitles(Tr("Runout", "Runout"), QStringLiteral("[%1]").arg(deviation));
    f.chtPolar->SetData({}, false);
    f.chtCenters->SetTitles(
        Tr("ToolTrajectory", "Linearity in 2D"),
        Tr("Tool axis 1 error", "Tool axis 1 error") + QStringLiteral(" [%1]").arg(deviation),
        Tr("Tool axis 2 error", "Tool axis 2 error") + QStringLiteral(" [%1]").arg(deviation));
    const QString position =
        Tr("Tool position", "Tool position") + QStringLiteral(" [%1]").arg(distance);
    f.chtTrajectory1->SetTitles(Tr("ToolTrajectoryTitle", "Tool trajectory"),
                                Tr("Tool axis 1 error", "Tool axis 1 error") +
                                    QStringLiteral(" [%1]").arg(deviation),
                                position);
    f.chtTrajectory2->SetTitles(Tr("ToolTrajectoryTitle", "Tool trajectory"),
                                Tr("Tool axis 2 error", "Tool axis 2 error") +
                                    QStringLiteral(" [%1]").arg(deviation),
                                position);
    f.chtTrajectory1->SetData({}, std::nullopt);
    f.chtTrajectory2->SetData({}, std::nullopt);
    f.strngrdResult->clear();
    f.strngrdResult->setRowCount(0);
    // The grid is drawn from an empty list, so it shows whatever ResultGrid yields for no series.
    DrawResultGrid({});
    UpdateReportButton();
    // Returns to Detector. updateRelation runs only on an actual change, and there it resets the
    // data rotation unless no series exist or a run is recording.
    if (f.rgRelation1->ItemIndex() != _detector) {
        f.rgRelation1->SetItemIndex(_detector);
        updateRelation();
    }
    f.rgRelation1->Item(_gravity)->setEnabled(true);
    f.lblResult->clear();
    // The item texts are set on every reset, so translate (which calls refreshView) also relabels
    // the radio group.
    f.rgRelation1->SetItemTexts({Tr("Detector", "Detector"), Tr("Gravity", "Gravity"),
                                 Tr("Angle", "Angle") + QStringLiteral(" [°]:")});
}

void TCircleMeasView::Draw() {
    // One snapshot feeds the polar chart, the centres chart and the grid so that all three agree.
    // The trajectory chart reads the controller's centre lists instead.
    const TSeriesDataList series = FFrame.Context().Controller->SnapshotSeries();
    const TPolarChartData polar = PolarData(series);
    DrawPolarChart(polar);
    updateTrajectoryChart();
    DrawCentresChart(series, polar);
    DrawResultGrid(series);
    DrawResultLabel();
    UpdateReportButton();
}

bool TCircleMeasView::IsManualCapture() const {
    return FFrame.Context().Controller->MeasurementConfig().PointCaptureMethod() == pcm_manual;
}

TPolarChartData TCircleMeasView::PolarData(const TSeriesDataList& series) const {
    const TCircleScreenContext& context = FFrame.Context();
    return PolarChartData(series, context.Controller->MeasurementConfig().PointCaptureMethod(),
                          context.Kind, Units());
}

void TCircleMeasView::DrawPolarChart(const TPolarChartData& polar) {
    FFrame.chtPolar->SetData(polar, IsManualCapture());
    DrawErrorZone(polar);
}

// A centre takes the colour of its series' polar curve where one is drawn.
void TCircleMeasView::DrawCentresChart(const TSeriesDataList& series,
                                       const TPolarChartData& polar) {
    // For each centre, the polar series are scanned for the same SeriesIndex, and the last match
    // gives the colour. A centre with no polar curve gets SeriesColour(i + 1) from a generator
    // seeded with 1 on every draw, so its fallback colour stays the same across redraws.
    const TCentresChartData data = CentresChartData(series, Units());
    std::vector<QColor> colours;
    std::mt19937 random(1);
    for (std::size_t i = 0; i < data.Series.size(); ++i) {
        QColor colour;
        for (std::size_t p = 0; p < polar.Series.size(); ++p) {
            if (polar.Series[p].SeriesIndex == data.Series[i].SeriesIndex) {
                colour = FFrame.chtPolar->MeasuredSeriesColour(static_cast<int>(p));
            }
        }
        if (!colour.isValid()) {
            const TRgb rgb = SeriesColour(static_cast<int>(i) + 1, random);
            colour = QColor(rgb.R, rgb.G, rgb.B);
        }
        colours.push_back(colour);
    }
    FFrame.chtCenters->SetData(data, colours);
}

void TCircleMeasView::updateTrajectoryChart() {
    // With no method selected, ItemIndex −1 becomes method 0.
    const int method = std::max(0, FFrame.rgMethodChoice1->ItemIndex());
    const TTrajectoryData data = TrajectoryData(FFrame.Context().Controller->CentreLists(), method,
                                                isRelativeSample, Units());
    FFrame.chtTrajectory1->SetData(data.X, data.XValueLimit);
    FFrame.chtTrajectory2->SetData(data.Y, data.YValueLimit);
}

void TCircleMeasView::DrawResultGrid(const TSeriesDataList& series) {
    const TTextGrid grid = ResultGrid(series, Units(), *FFrame.Context().Lang);
    QTableWidget* table = FFrame.strngrdResult;
    table->setRowCount(static_cast<int>(grid.size()));
    // The column count is taken from the first row; row 0 is also the one drawn in bold as
    // headers.
    table->setColumnCount(grid.empty() ? 0 : static_cast<int>(grid.front().size()));
    for (std::size_t row = 0; row < grid.size(); ++row) {
        for (std::size_t column = 0; column < grid[row].size(); ++column) {
            auto* item = new QTableWidgetItem(ToQ(grid[row][column]));
            if (row == 0) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            table->setItem(static_cast<int>(row), static_cast<int>(column), item);
        }
    }
    table->resizeColumnsToContents();
    if (table->rowCount() > 0) {
        table->resizeRowToContents(0); // the centre headers have a second line
    }
    // After fitting, each column gets 10 px of padding. On the axial screen, column 0 is then
    // fixed at 50 px.
    for (int column = 0; column < table->columnCount(); ++column) {
        table->setColumnWidth(column, table->columnWidth(column) + 10);
    }
    if (IsAxial() && table->columnCount() > 0) {
        table->setColumnWidth(0, 50);
    }
}

void TCircleMeasView::DrawResultLabel() {
    TCircleSeriesController& controller = *FFrame.Context().Controller;
    // With no series, the label is blanked and no tilts are computed.
    if (controller.SeriesCount() == 0) {
        FFrame.lblResult->clear();
        return;
    }
    const TCircleTilts tilts = CircleTilts(controller.CircleErrorController());
    FFrame.lblResult->setText(ToQ(
        ResultLabelText(tilts, controller.IsAveragingApplied(), Units(), *FFrame.Context().Lang)));
    TFontLabelScaler scaler;
    // The label font may range from 1 up to max(12, twice the application's point size). Example:
    // a 9 pt application allows up to 18 pt.
    scaler.init(1, std::max(12, QApplication::font().pointSize() * 2));
    scaler.fitLabelText(FFrame.lblResult);
}

void TCircleMeasView::UpdateReportButton() {
    // Report stays disabled while this view shows a run. Otherwise it is enabled as soon as any
    // series has more than 2 raw points, for example a single series of 3.
    const bool enough = FFrame.Context().Controller->WithSeries([](const TSeriesDataList& list) {
        for (const auto& s : list) {
            if (s->RawPointCount() > 2) {
                return true;
            }
        }
        return false;
    });
    FFrame.btnReport->setEnabled(enough && !FShowsMeasuring);
}

void TCircleMeasView::EnterMeasurementScreen() {
    const int service = FFrame.InformationTab->indexOf(FFrame.tsService);
    // The service tab is visible only in service mode.
    FFrame.InformationTab->setTabVisible(service, IsServiceMode());
    const bool manual = IsManualCapture();
    // Axial screens show a manual or automatic start hint. Circular screens with manual capture
    // say "Press Start". Circular screens with automatic capture collapse the instruction.
    if (IsAxial()) {
        FFrame.ShowInstruction(
            manual
                ? Tr("PressButtonToStartMeasurement", "Press button to start measurement")
                : Tr("autoAxialStartCondition", "Press start button and then start on machine."));
    } else if (manual) {
        FFrame.ShowInstruction(Tr("StartPress", "Press Start"));
    } else {
        FFrame.CollapseInstruction();
    }
}

void TCircleMeasView::StartStream(int band) {
    // Without a detector nothing is sent.
    if (T2D* detector = FFrame.Context().Detector) {
        detector->FXYData.SendStartStreamDataFrame(kStreamSampleRate, band);
    }
}

void TCircleMeasView::startOrStopMeasurementBtnClick() {
    const TCircleScreenContext& context = FFrame.Context();
    // Without a working detector connection, only the connection form is shown and nothing else
    // changes.
    if (context.DetectorConnection == nullptr || !context.DetectorConnection->CheckConnection()) {
        TConnectionNotEstablishedForm::Execute(*context.Lang, &FFrame);
        return;
    }
    const int configured = context.Config->Averaging();
    // Stopping sends the configured averaging band after the stop. Starting switches first to band
    // 1 (axial) or 0 (circular), and restores the configured band if the start is declined or
    // refused. Example: circular with averaging 4 sends 0 on start and 4 on stop.
    if (context.Controller->MeasurementState() == _ms_measuring) {
        stopMeasurementBtnClick();
        StartStream(configured);
    } else {
        StartStream(IsAxial() ? 1 : 0);
        if (!startMeasurementBtnClick()) {
            StartStream(configured);
            return;
        }
    }
    // Redraws only when axial and no longer recording, so in effect after a stop.
    ErrorZone();
    ShowInstructionAfterStartStop();
}

void TCircleMeasView::ShowInstructionAfterStartStop() {
    TCircleSeriesController& controller = *FFrame.Context().Controller;
    const bool measuring = controller.MeasurementState() == _ms_measuring;
    const bool manual = IsManualCapture();
    // Automatic capture gives circular screens no hint at all. Axial screens say "start on
    // machine" while recording and collapse the hint once stopped.
    if (!manual) {
        if (!IsAxial()) {
            return;
        }
        if (measuring) {
            FFrame.ShowInstruction(Tr("startOnMachine", "Press start on Machine"));
        } else {
            FFrame.CollapseInstruction();
        }
        return;
    }
    if (measuring) {
        FFrame.ShowInstruction(Tr("RotateDevice", "Please rotate the device several times"));
        return;
    }
    // After a manual stage, the captured centres are compared with the configured stages. Example:
    // with 3 stages, 3 centres ends the measurement, while 2 asks for the next position.
    const auto centres = static_cast<int>(controller.CentreLists().CentersAndZ.size());
    FFrame.ShowInstruction(centres == controller.MeasurementConfig().NumberOfStages()
                               ? Tr("MeasurementEnd", "The measurement Has Ended")
                               : Tr("NextPosInfo", "Please move the device to the next position"));
}

bool TCircleMeasView::startMeasurementBtnClick() {
    TCircleSeriesController& controller = *FFrame.Context().Controller;
    // The question appears only when the controller reports unsaved data; answering No leaves
    // everything as it was.
    if (!controller.checkIfDataSaved() &&
        !AskYesNo(Tr("DoYouWantStartMeasurement", "Do You want to start measurement") +
                  QStringLiteral("?\r\n") +
                  Tr("UnsavedDataWillBeLost", "Unsaved data will be lost") + QStringLiteral("."))) {
        return false;
    }
    if (!controller.startMeasurement()) {
        // The refusal reason from the controller selects both the translation key and its English
        // text.
        const TStartRefusal refusal = controller.StartRefusal();
        ShowError(Tr(StartRefusalKey(refusal), StartRefusalText(refusal)));
        return false;
    }
    // Old results are cleared for the new run. SetControlsEnabled leaves btnStartStop out, so the
    // run can still be stopped.
    ResetView();
    FShowsMeasuring = true;
    SetControlsEnabled(false);
    ShowStartPicture(false);
    const TMeasurementStatusText started = MeasurementTimerText(true);
    ShowState(Tr(started.Key, started.Default));
    FStatusTimer->start();
    return true;
}

void TCircleMeasView::stopMeasurementBtnClick() {
    // A stop from the button is always a standby stop.
    FFrame.Context().Controller->stopMeasurement(_ms_standby);
    ShowStopped(_ms_standby);
}

// Used both by the stop button and by stops the controller reports. An emergency stop names a beam
// error or a connection problem; any other reason shows the timer's finished text.
void TCircleMeasView::ShowStopped(TMeasState reason) {
    FShowsMeasuring = false;
    FStatusTimer->stop();
    SetControlsEnabled(true);
    ShowStartPicture(true);
    UpdateReportButton();
    if (reason == _ms_emergency_stop) {
        const bool beam =
            FFrame.Context().Controller->SignalController().SignalState() == _es_beam_error;
        ShowState(beam ? Tr("BeamError", "Check laser beam")
                       : Tr("CheckConnection", "Check connection"));
        return;
    }
    const TMeasurementStatusText finished = MeasurementTimerText(false);
    ShowState(Tr(finished.Key, finished.Default));
}

void TCircleMeasView::SetControlsEnabled(bool enabled) {
    TCircleMeasurementFrame& f = FFrame;
    for (QWidget* control : std::initializer_list<QWidget*>{
             f.rgRelation1, f.rgMethodChoice1, f.MeasurementTypeRadioGroup, f.edtNumberOfStages,
             f.btnReport, f.btnLoad, f.btnSave, f.btnClear, f.btnSettings, f.btnBack, f.btnMainMenu,
             f.CheckBox1, f.chkMFlag}) {
        control->setEnabled(enabled);
    }
}

void TCircleMeasView::ShowStartPicture(bool start) {
    QToolButton* button = FFrame.btnStartStop;
    button->setIcon(
        button->style()->standardIcon(start ? QStyle::SP_MediaPlay : QStyle::SP_MediaStop));
    const QString text = start ? Tr("Start", "Start") : Tr("Stop", "Stop");
    button->setText(text);
    button->setAccessibleName(text);
}

void TCircleMeasView::ShowState(const QString& text, TStatusColourRule colour) {
    // The new rule is combined with the previous colour by NextStatusColour. Only red gets a style
    // sheet; every other colour clears it.
    FStatusColour = NextStatusColour(FStatusColour, colour);
    FFrame.lblMeasurementState->setStyleSheet(
        FStatusColour == TStatusColour::_sc_red ? QStringLiteral("color: #c62828;") : QString());
    FFrame.lblMeasurementState->setText(text);
}

bool TCircleMeasView::AskYesNo(const QString& text) {
    return QMessageBox::question(&FFrame, Tr("Question", "Question"), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TCircleMeasView::ShowError(const QString& text) {
    QMessageBox::warning(&FFrame, Tr("Error", "Error"), text);
}

void TCircleMeasView::clearDataBtnClick() {
    if (!AskYesNo(Tr("DoYouWantToClear", "Do You want to clear") + QStringLiteral("?"))) {
        return;
    }
    // The centres chart needs its own Clear, because ResetView does not empty it.
    FFrame.Context().Controller->clearData();
    ResetView();
    FFrame.chtCenters->Clear();
    ShowState(Tr("DataCleared", "Data cleared"));
}

void TCircleMeasView::loadFile() {
    const TCircleScreenContext& context = FFrame.Context();
    // The wait cursor and locked controls cover the set-up. The cursor is restored before the
    // modal dialog and set again only around the actual load.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    SetControlsEnabled(false);
    ShowState(Tr("LoadingFile", "Loading file..."));
    std::unique_ptr<TOpenDialog> dialog =
        context.Dialog(&FFrame, TCircleFileDialog::LoadMeasurement);
    // Starts in the folder last used by a load or save, otherwise in the measurements folder.
    dialog->SetInitialDir(DialogWasFound ? DialogPath : measurementsFolder());
    bool failed = false;
    // The dialog is modal: the cursor shows normally while it is open.
    QApplication::restoreOverrideCursor();
    if (dialog->Execute()) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // The folder is remembered as soon as a file is chosen, even if the load then fails.
        DialogPath = dialog->FileName().parent_path();
        DialogWasFound = true;
        ResetView();
        failed = !context.Controller->loadFile(dialog->FileName());
        QApplication::restoreOverrideCursor();
    }
    SetControlsEnabled(true);
    // Reported on cancel as well. The error box follows only a failed load.
    ShowState(Tr("LoadingFinished", "Loading finished"));
    ErrorZone();
    if (failed) {
        ShowError(Tr("ErrorOccurs", "Error occurs"));
    }
}

bool TCircleMeasView::loadFile(const std::filesystem::path& filePath) {
    return FFrame.Context().Controller->loadFile(filePath);
}

void TCircleMeasView::saveFile() {
    const TCircleScreenContext& context = FFrame.Context();
    std::unique_ptr<TOpenDialog> dialog =
        context.Dialog(&FFrame, TCircleFileDialog::SaveMeasurement);
    if (DialogWasFound) {
        dialog->SetInitialDir(DialogPath);
    } else {
        // On the first save, a default name is proposed. chooseFreeFileName gets a
        // filesystem-exists test, and the dialog starts at its result, or at the proposal's folder
        // when it finds none.
        const std::filesystem::path proposal =
            measurementsFolder() /
            (IsAxial() ? "Axial_measurement.kyr1" : "Circular_measurement.kyr1");
        const auto free = chooseFreeFileName(
            proposal, [](const std::filesystem::path& p) { return std::filesystem::exists(p); });
        dialog->SetInitialDir(free.value_or(proposal.parent_path()));
    }
    if (!dialog->Execute()) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool saved = context.Controller->saveFile(dialog->FileName());
    QApplication::restoreOverrideCursor();
    // The folder is remembered only after a successful save.
    if (saved) {
        DialogPath = dialog->FileName().parent_path();
        DialogWasFound = true;
        ShowState(Tr("FileSaved", "Files saved"));
    } else {
        ShowState(Tr("ErrorOccurs", "Error occurs"));
        ShowError(SaveFailureMessage(context.Lang, Tr("ErrorOccurs", "Error occurs")));
    }
}

void TCircleMeasView::updateRelation() {
    TCircleSeriesController& controller = *FFrame.Context().Controller;
    // Rotation is left alone with no series or while recording.
    if (controller.SeriesCount() == 0 || controller.MeasurementState() == _ms_measuring) {
        return;
    }
    switch (FFrame.rgRelation1->ItemIndex()) {
    // Gravity rotates by 0, Angle by the spin box value, and Detector (or no selection) undoes the
    // rotation.
    case _gravity:
        controller.rotateData(0);
        break;
    case _angle:
        controller.rotateData(FFrame.edtRotationAngle->value());
        break;
    default:
        controller.resetDataRotation();
        break;
    }
    updateView();
}

// i counts the series drawn on the polar chart, not the controller's list. It is mapped through
// SeriesIndex before erasing, with both indices bounds-checked. Example: if the chart draws list
// entries 0 and 2, i = 1 erases entry 2.
void TCircleMeasView::costumSeriesClear(int i) {
    TCircleSeriesController& controller = *FFrame.Context().Controller;
    if (controller.MeasurementState() == _ms_measuring) {
        return;
    }
    const TPolarChartData before = PolarData(controller.SnapshotSeries());
    if (i < 0 || i >= static_cast<int>(before.Series.size())) {
        return;
    }
    TSeriesDataList& list = controller.SeriesData();
    const int index = before.Series[static_cast<std::size_t>(i)].SeriesIndex;
    if (index < 0 || index >= static_cast<int>(list.size())) {
        return;
    }
    // Erases straight from the controller's own list, then redraws from a fresh snapshot. Only the
    // polar, trajectory and centres charts are updated here; the grid and label wait for the next
    // redraw.
    list.erase(list.begin() + index);
    const TSeriesDataList series = controller.SnapshotSeries();
    const TPolarChartData after = PolarData(series);
    FFrame.chtPolar->SetDataAfterRemoval(after, i);
    updateTrajectoryChart();
    DrawCentresChart(series, after);
}

void TCircleMeasView::reportBtnClick() {
    if (FFrame.Context().Controller->SeriesCount() == 0) {
        QMessageBox::information(&FFrame, Tr("Report", "Report"), Tr("NoData", "No data"));
        return;
    }
    // With data, the screen only switches to the report tab.
    FFrame.pgcMeasurement->setCurrentWidget(FFrame.tbshtReport);
}

void TCircleMeasView::settingsBtnClick() {
    FFrame.RelationSettings().update();
    // The settings dialog is modal. Afterwards the error zone is refreshed, because the setting
    // may have changed.
    FFrame.RelationSettings().exec();
    ErrorZone();
}

// The band follows the drawn series: every redraw draws it again while it is enabled, so a
// request only needs a redraw.
void TCircleMeasView::ErrorZone() {
    // While a run records there is nothing new to band.
    if (IsAxial() && FFrame.Context().Controller->MeasurementState() != _ms_measuring) {
        updateView();
    }
}

void TCircleMeasView::DrawErrorZone(const TPolarChartData& polar) {
    // The band is drawn only on the axial screen, when enabled, and once the polar chart draws
    // more than 2 series (3 or more).
    if (!IsAxial() || !FFrame.ErrorZoneEnabled() || FFrame.chtPolar->DrawnSeriesCount() <= 2) {
        return;
    }
    FFrame.chtPolar->AddErrorZone(ErrorZoneBand(polar.Series));
}

void TCircleMeasView::ServiceSaveToFile() {
    TMesControllerDBG* debug = FFrame.Context().Controller->getDebugInformation();
    // Both service actions need service mode and the controller's debug information.
    if (!IsServiceMode() || debug == nullptr) {
        ShowError(Tr("NotInServiceMode", "You're not in the service mode"));
        return;
    }
    std::unique_ptr<TOpenDialog> dialog =
        FFrame.Context().Dialog(&FFrame, TCircleFileDialog::SaveDebug);
    if (dialog->Execute() && !SaveAutomaticCutDebugFile(dialog->FileName(), *debug)) {
        ShowError(Tr("ErrorOccurs", "Error occurs"));
    }
}

void TCircleMeasView::ServiceLoadFromFile() {
    TMesControllerDBG* debug = FFrame.Context().Controller->getDebugInformation();
    if (!IsServiceMode() || debug == nullptr) {
        ShowError(Tr("NotInServiceModeLoad", "You're not in the service mode!"));
        return;
    }
    std::unique_ptr<TOpenDialog> dialog =
        FFrame.Context().Dialog(&FFrame, TCircleFileDialog::LoadDebug);
    if (!dialog->Execute()) {
        return;
    }
    // The file fills FDebugX and FDebugY. On a parse failure, the result's own message is shown.
    // On success, both lists are copied into the debug functions and only the raw X and Y curves
    // are drawn.
    const TParseResult result = LoadAutomaticCutDebugFile(dialog->FileName(), FDebugX, FDebugY);
    if (!result) {
        ShowError(ToQ(result.Message()));
        return;
    }
    debug->XAxisFunction = FDebugX;
    debug->YAxisFunction = FDebugY;
    DrawDebugChart(nullptr);
}

void TCircleMeasView::ServiceCalculateData() {
    TCircleSeriesController& controller = *FFrame.Context().Controller;
    TMesControllerDBG* debug = controller.getDebugInformation();
    if (!IsServiceMode() || debug == nullptr || FDebugX.empty() ||
        controller.MeasurementState() == _ms_measuring) {
        return;
    }
    TSeriesData recording;
    // Points pair X and Y up to the shorter list and use the sample index as the third coordinate.
    for (std::size_t i = 0; i < FDebugX.size() && i < FDebugY.size(); ++i) {
        recording.AddPoint(TDPoint3D(FDebugX[i], FDebugY[i], static_cast<double>(i)));
    }
    debug->evaluateREF(recording);
    const TAutomaticCutChart cut = AutomaticCutChartData(*debug);
    DrawDebugChart(&cut);
    // Also queues a redraw of the result charts after the evaluation.
    updateView();
}

void TCircleMeasView::DrawDebugChart(const TAutomaticCutChart* cut) {
    QChart* chart = FFrame.DebugChart->chart();
    // Axes are removed and deleted along with the series, so that createDefaultAxes can refit them
    // to the new data.
    chart->removeAllSeries();
    for (QAbstractAxis* axis : chart->axes()) {
        chart->removeAxis(axis);
        delete axis;
    }
    auto addSeries = [chart](const QString& title, const std::vector<double>& values,
                             const QColor& colour) {
        auto* series = new QLineSeries;
        series->setName(title);
        series->setColor(colour);
        QList<QPointF> points;
        points.reserve(static_cast<qsizetype>(values.size()));
        for (std::size_t i = 0; i < values.size(); ++i) {
            points.append(QPointF(static_cast<double>(i), values[i]));
        }
        series->replace(points);
        chart->addSeries(series);
        return series;
    };
    addSeries(QStringLiteral("X"), FDebugX, Qt::blue);
    addSeries(QStringLiteral("Y"), FDebugY, Qt::darkGreen);
    if (cut != nullptr) {
        addSeries(QStringLiteral("Abs((Y)'')"), cut->AbsDiffY, Qt::darkYellow);
        addSeries(QStringLiteral("Abs((X)'')"), cut->AbsDiffX, Qt::darkCyan);
        // low and high start at 0, so every cut line spans zero. Example: data from 2 to 5 draws
        // the lines from 0 to 5.
        double low = 0, high = 0;
        for (const std::vector<double>* list : {&FDebugX, &FDebugY}) {
            for (double v : *list) {
                low = std::min(low, v);
                high = std::max(high, v);
            }
        }
        // The threshold lines run across the whole recording, from 0 to the X sample count.
        const double last = static_cast<double>(FDebugX.size());
        for (int index : cut->Cuts) {
            auto* line = new QLineSeries;
            line->setColor(Qt::red);
            line->append(index, low);
            line->append(index, high);
            chart->addSeries(line);
        }
        const std::pair<double, QColor> thresholds[] = {{cut->StartThreshold, QColor(Qt::green)},
                                                        {cut->StopThreshold, QColor(128, 0, 128)}};
        for (const auto& [value, colour] : thresholds) {
            auto* line = new QLineSeries;
            line->setColor(colour);
            line->append(0, value);
            line->append(last, value);
            chart->addSeries(line);
        }
    }
    chart->createDefaultAxes();
    for (QLegendMarker* marker : chart->legend()->markers()) {
        // The cut and threshold lines have no name, so they stay out of the legend.
        marker->setVisible(!marker->label().isEmpty());
    }
}

} // namespace kyr5
