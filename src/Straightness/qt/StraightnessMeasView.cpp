/*
 * Presents the series straightness screen. It copies the set-up page between its controls, which
 * use display units, and the controller's configuration. It turns the measurement page's buttons
 * into controller calls and draws the last series into two charts and a grid. The view observes
 * both the controller and the global configuration. Notify may run on any thread and only posts
 * work to the main loop, wrapped by FLiveness.Guard. Chart updates go through a coalesced redraw,
 * so several requests between two main-loop turns end in one Draw. FShowsMeasuring marks a run
 * this view started, so the stop message is shown once, when the controller leaves the measuring
 * state.
 */
#include "Straightness/qt/StraightnessMeasView.h"

#include <cmath>
#include <optional>
#include <vector>

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "Common/Format.h"
#include "Common/qt/CoalescedRedraw.h"
#include "Common/qt/QtMainLoop.h"
#include "Common/qt/QtText.h"
#include "Converter/UnitConverterBase.h"
#include "Device/2D.h"
#include "Files/GlobalConfig.h"
#include "Files/qt/SaveFailureMessage.h"
#include "Lang/Lang.h"
#include "Measurement/qt/RadioGroup.h"
#include "Measurement/qt/TrajectoryChart.h"
#include "Straightness/StraightnessMeasController.h"
#include "Straightness/qt/RelationSettings.h"
#include "Straightness/qt/StraightnessAllFrame.h"
#include "Straightness/qt/StraightnessGCodeGeneratorViewREF.h"

namespace kyr5 {

// Registers with the controller and the global configuration. The destructor undoes both
// registrations in the reverse order.
TStraightnessMeasView::TStraightnessMeasView(TStraightnessAllFrame& frame)
    : FFrame(frame), FRedraw(new TCoalescedRedraw([this] { Draw(); }, this)) {
    Controller().AddObserver(this);
    FFrame.Context().Config->AddObserver(this);
}

TStraightnessMeasView::~TStraightnessMeasView() {
    FFrame.Context().Config->RemoveObserver(this);
    Controller().RemoveObserver(this);
}

TStraightnessMeasController& TStraightnessMeasView::Controller() const {
    return *FFrame.Context().Controller;
}

QString TStraightnessMeasView::Tr(const char* key, const char* english) const {
    return ToQ(FFrame.Context().Lang->GetString(key, english));
}

// The display unit is read on every call, so a change of units applies to the next conversion with
// nothing cached here.
double TStraightnessMeasView::ToDisplayDistance(double mm) const {
    const auto& c = FFrame.Context();
    return c.Converter->ConvertDistance(c.Config->DistanceDisplayUnit(), mm);
}

// Inverse of ToDisplayDistance, used when spin box values go back to millimetres.
double TStraightnessMeasView::FromDisplayDistance(double shown) const {
    const auto& c = FFrame.Context();
    return c.Converter->ConvertDistanceToMainUnit(c.Config->DistanceDisplayUnit(), shown);
}

// Any thread: the controller with every captured position and after a stop; the
// configuration after a change of units.
void TStraightnessMeasView::Notify(TObject* Subject) {
    // Only the configuration object itself counts as a configuration change; any other subject is
    // handled as the controller.
    const bool config = Subject == static_cast<TObject*>(FFrame.Context().Config);
    // Only the kind of subject is captured. Controller state is read again when the posted task
    // runs on the main thread, not at notification time.
    FFrame.Context().MainLoop->Post(FLiveness.Guard([this, config] {
        if (config) {
            // The set-up is held by the controller in millimetres; shown again in the new units.
            showConfig();
            FFrame.Translate();
        } else {
            OnControllerNotified();
        }
    }));
}

// Acts only on a run this view started. FShowsMeasuring is cleared on the first notification after
// the run ends, so repeated notifications of the same stop do not replace the message again. Every
// notification still requests a redraw, which is coalesced.
void TStraightnessMeasView::OnControllerNotified() {
    if (FShowsMeasuring) {
        if (Controller().MeasurementState() == _ms_measuring) {
            ShowMeasuringState();
        } else {
            FShowsMeasuring = false;
            // The reason of the last stop picks the message. A finished run reports the finish. An
            // emergency stop with a signal-controller connection error asks to check the
            // connection, and any other emergency stop reports the lost signal. Every other reason
            // is a plain stop.
            switch (Controller().LastStopState()) {
            case _ms_finished:
                ShowState("strfinish", "Measurement has finished");
                break;
            case _ms_emergency_stop:
                if (Controller().SignalController().SignalState() == _es_connection_error)
                    ShowState("CheckConnection", "Check connection");
                else
                    ShowState("SeriesEmergencyStop", "Measurement stopped: signal lost");
                break;
            default:
                ShowState("SeriesStopped", "Measurement stopped");
                break;
            }
            // Runs after FShowsMeasuring was cleared, so the Start caption and the unlocked
            // controls come back together with the stop message.
            UpdateButtons();
        }
    }
    FRedraw->Request();
}

// Manual capture always prompts for the next position. Automatic capture reports the search for
// the signalling move until the controller reaches _mds_as_startMeasure. Semi-automatic capture
// and a started automatic one fall through to "Measurement started".
void TStraightnessMeasView::ShowMeasuringState() {
    const TPointCaptureMethod method = Controller().MeasurementConfig().PointCaptureMethod();
    if (method == pcm_manual) {
        ShowState("NextPosInfo", "Please move the machine to the next position");
        return;
    }
    if (method == pcm_auto) {
        switch (Controller().AutoMeasureState()) {
        case _mds_as_idle:
        case _mds_as_notFound:
            ShowState("SeriesWaitForSignal", "Waiting for the machine's signalling move");
            return;
        case _mds_as_startFound:
            ShowState("SeriesSignalFound", "Signalling move found");
            return;
        case _mds_as_startMeasure:
            break;
        }
    }
    ShowState("MeasurementStarted", "Measurement started");
}

// The raw pointers are stored, not copies, so refreshView can translate the same message again.
// The strings must therefore outlive the view. A null key empties the label.
void TStraightnessMeasView::ShowState(const char* key, const char* english) {
    FStateKey = key;
    FStateText = english;
    FFrame.lblMeasurementState->setText(key != nullptr ? Tr(key, english) : QString());
}

void TStraightnessMeasView::UpdateButtons() {
    // Counts as measuring while the controller measures or while this view still shows its run, so
    // the buttons keep their Stop state until OnControllerNotified has shown the stop.
    const bool measuring = Controller().MeasurementState() == _ms_measuring || FShowsMeasuring;
    const bool manual = Controller().MeasurementConfig().PointCaptureMethod() == pcm_manual;
    FFrame.btnStartStop->setText(measuring ? Tr("Stop", "Stop") : Tr("Start", "Start"));
    FFrame.btnStartStop->setAccessibleName(FFrame.btnStartStop->text());
    // The capture button is visible only for manual capture and enabled only during a run. File,
    // clear, settings and CNC controls are locked during a run.
    FFrame.btnCapturePoint->setVisible(manual);
    FFrame.btnCapturePoint->setEnabled(measuring);
    for (QWidget* control :
         std::initializer_list<QWidget*>{FFrame.btnClear, FFrame.btnLoad, FFrame.btnSave,
                                         FFrame.btnSettings, FFrame.tbshtGCodeGenerator}) {
        control->setEnabled(!measuring);
    }
}

// ---- set-up page ----

void TStraightnessMeasView::showConfig() {
    // readConfig returns early while this flag is set, so a control change raised during filling
    // cannot write a half-filled set of values back into the configuration.
    FShowingConfig = true;
    const auto& c = FFrame.Context();
    const TMeasurementConfig& config = Controller().MeasurementConfig();
    FFrame.rgMeasurementMethod->SetItemIndex(ItemOfCaptureMethod(config.PointCaptureMethod()));
    FFrame.edtP11Z->setValue(ToDisplayDistance(config.StartPosition()));
    FFrame.edtP12Z->setValue(ToDisplayDistance(config.EndPosition()));
    FFrame.edtStep->setValue(ToDisplayDistance(config.StageStep()));
    // The feed rate uses the feed-rate display unit, not the distance unit.
    FFrame.edtLinearFeedRate->setValue(
        c.Converter->ConvertVelocity(c.Config->FeedRateDisplayUnit(), config.LinearFeedRate()));
    // Both radio buttons are set explicitly so the pair always agrees with the configuration.
    FFrame.RdBtnRadialAxis->setChecked(config.IsRadialAxis());
    FFrame.RdBtnLinearAxis->setChecked(!config.IsRadialAxis());
    FFrame.edtAxis->setText(ToQ(config.AxisLabelZ()));
    // Cleared before the follow-up calls, which read the freshly filled controls.
    FShowingConfig = false;
    ChangeMeasurementMethod();
    SetLinearAxisName();
    UpdateDistanceLabel();
}

void TStraightnessMeasView::readConfig() {
    // Not while the controls are being filled, nor during a capture.
    if (FShowingConfig || Controller().MeasurementState() == _ms_measuring) {
        return;
    }
    const auto& c = FFrame.Context();
    TMeasurementConfig& config = Controller().MeasurementConfig();
    // Item indexes map to methods as 0 automatic, 1 semi-automatic, 2 manual.
    config.SetPointCaptureMethod(CaptureMethodOfItem(FFrame.rgMeasurementMethod->ItemIndex()));
    config.SetStartPosition(FromDisplayDistance(FFrame.edtP11Z->value()));
    config.SetEndPosition(FromDisplayDistance(FFrame.edtP12Z->value()));
    config.SetStageStep(FromDisplayDistance(FFrame.edtStep->value()));
    config.SetLinearFeedRate(c.Converter->ConvertVelocityToMainUnit(
        c.Config->FeedRateDisplayUnit(), FFrame.edtLinearFeedRate->value()));
    config.SetIsRadialAxis(FFrame.RdBtnRadialAxis->isChecked());
    config.SetAxisLabelZ(FFrame.edtAxis->text().toStdString());
    // Called after both positions are set, so the derived distance is computed from the new pair.
    config.evaluateDistance();
}

// The timed captures (automatic, semi-automatic) are placed by the feed and the axis kind,
// the manual one by its step; only the automatic one has a CNC program.
void TStraightnessMeasView::ChangeMeasurementMethod() {
    // Index 2 is manual. Every other index is treated as timed, and only index 0, automatic,
    // enables the CNC program button.
    const int item = FFrame.rgMeasurementMethod->ItemIndex();
    const bool timed = item != 2;
    for (QWidget* control :
         std::initializer_list<QWidget*>{FFrame.RdBtnLinearAxis, FFrame.RdBtnRadialAxis,
                                         FFrame.edtLinearFeedRate, FFrame.txtLinearFeedRate}) {
        control->setVisible(timed);
    }
    FFrame.edtStep->setVisible(!timed);
    FFrame.txtStep->setVisible(!timed);
    FFrame.btnGenerateGCode->setEnabled(item == 0);
}

void TStraightnessMeasView::UpdateDistanceLabel() {
    // Works on a scratch configuration filled from the two spin boxes, so the caption follows the
    // controls before readConfig stores them and the controller is not touched. The number is
    // appended only for a positive distance; for example, 100 mm shown in millimetres gives
    // "Distance: 100.000".
    TMeasurementConfig probe(_mt_straightness);
    probe.SetStartPosition(FromDisplayDistance(FFrame.edtP11Z->value()));
    probe.SetEndPosition(FromDisplayDistance(FFrame.edtP12Z->value()));
    probe.evaluateDistance();
    std::string caption = FFrame.Context().Lang->GetString("Distance", "Distance");
    if (probe.Distance() > 0) {
        caption += Format(": %.3f", ToDisplayDistance(probe.Distance()));
    }
    FFrame.txtDistance->setText(ToQ(caption));
}

// The axis text is taken from the control, not the configuration. With axis Z, each caption
// becomes its translated label, two spaces, "Abs: Z [", the unit's text and "]".
void TStraightnessMeasView::SetLinearAxisName() {
    const auto& c = FFrame.Context();
    const std::string axis = FFrame.edtAxis->text().toStdString();
    const std::string abs =
        Format("Abs: %s [", axis) + c.Converter->UnitToStr(c.Config->DistanceDisplayUnit()) + "]";
    FFrame.txtZ11->setText(ToQ(c.Lang->GetString("StartPoint", "Start Point") + "  " + abs));
    FFrame.txtZ12->setText(ToQ(c.Lang->GetString("EndPoint", "End Point") + "  " + abs));
}

void TStraightnessMeasView::ShowGCodeGenerator() {
    // Runs first so the CNC window receives the controls' current values. Without a ShowGCodeForm
    // callback in the context, nothing opens.
    readConfig();
    if (FFrame.Context().ShowGCodeForm) {
        FFrame.Context().ShowGCodeForm(Controller().MeasurementConfig(), &FFrame);
    }
}

// ---- measurement page ----

void TStraightnessMeasView::startOrStopMeasurementBtnClick() {
    TStraightnessMeasController& controller = Controller();
    // The same button stops a running capture. The stop message appears once the controller
    // notifies and OnControllerNotified sees the state change.
    if (controller.MeasurementState() == _ms_measuring || FShowsMeasuring) {
        controller.stopMeasurement(_ms_standby);
        return;
    }
    readConfig();
    // The timed captures place one point per position at the controller's rate.
    const auto& c = FFrame.Context();
    // Without a detector no stream command is sent, but the start still proceeds.
    if (c.Detector != nullptr) {
        c.Detector->FXYData.SendStartStreamDataFrame(TStraightnessMeasController::kSampleRate,
                                                     c.Config->Averaging() / 10);
    }
    // On a refusal the reason goes to the status line and FShowsMeasuring stays false, so the
    // buttons keep their idle state.
    if (!controller.startMeasurement()) {
        const TStraightnessStartRefusal refusal = controller.StartRefusal();
        ShowState(StraightnessStartRefusalKey(refusal), StraightnessStartRefusalText(refusal));
        return;
    }
    // Set before the state display and UpdateButtons, so the button already reads Stop.
    FShowsMeasuring = true;
    ShowMeasuringState();
    UpdateButtons();
    FRedraw->Request();
}

void TStraightnessMeasView::capturePointBtnClick() {
    Controller().SetCapturePoint(true);
}

void TStraightnessMeasView::clearDataBtnClick() {
    // Refused during a run. Otherwise the user is asked before unsaved series are lost, and the
    // status line is emptied afterwards.
    if (Controller().MeasurementState() == _ms_measuring || !MayDiscardData()) {
        return;
    }
    Controller().clearData();
    ShowState(nullptr, nullptr);
    FRedraw->Request();
}

void TStraightnessMeasView::loadFile() {
    if (!MayDiscardData()) {
        return;
    }
    std::unique_ptr<TOpenDialog> dialog =
        FFrame.Context().Dialog(&FFrame, TStraightnessFileDialog::LoadMeasurement);
    if (!dialog->Execute()) {
        return;
    }
    // After a successful load the set-up page is filled again from the controller's configuration.
    if (Controller().loadFile(dialog->FileName())) {
        showConfig();
        ShowState(nullptr, nullptr);
    } else {
        ShowState("SeriesFileNotLoaded", "The file gave no measurement.");
    }
    FRedraw->Request();
}

// Series not saved yet are lost by a clear or a load: the user decides.
bool TStraightnessMeasView::MayDiscardData() {
    // Returns true at once when everything is saved. Otherwise any answer other than Yes keeps the
    // data.
    if (Controller().checkIfDataSaved()) {
        return true;
    }
    const QString text = Tr("UnsavedDataWillBeLost", "Unsaved data will be lost") +
                         QStringLiteral(".\r\n") +
                         Tr("DoYouWantToContinue", "Do You want to continue") + QStringLiteral("?");
    return QMessageBox::question(&FFrame, Tr("Question", "Question"), text,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TStraightnessMeasView::saveFile() {
    std::unique_ptr<TOpenDialog> dialog =
        FFrame.Context().Dialog(&FFrame, TStraightnessFileDialog::SaveMeasurement);
    if (!dialog->Execute()) {
        return;
    }
    // A cancelled dialog returns earlier without a message. A failed save sets the status key, and
    // the warning box is built from that label's translated text.
    if (!Controller().saveFile(dialog->FileName())) {
        ShowState("SeriesFileNotSaved", "The measurement could not be saved.");
        QMessageBox::warning(
            &FFrame, Tr("Error", "Error"),
            SaveFailureMessage(FFrame.Context().Lang, FFrame.lblMeasurementState->text()));
    }
}

void TStraightnessMeasView::settingsBtnClick() {
    // The window shows what was applied last; a cancelled change is not kept.
    TRelationSettings& dialog = FFrame.RelationSettings();
    // Fills the window from the choices kept in this view, not from the window's own state, so an
    // edit that was never applied is discarded when it opens again.
    dialog.rgRelation1->SetItemIndex(FRelation);
    dialog.edtRotationAngle->setValue(FAngle);
    dialog.edtRotationAngle->setEnabled(FRelation == TRelationSettings::kAngle);
    dialog.rgMethodChoice1->SetItemIndex(FMethod);
    dialog.Avrg->setChecked(Controller().isAveragingSet());
    const int strength = static_cast<int>(Controller().Alpha());
    // Alpha 0 to 2 selects the matching item. Any other value, for example 5, falls back to item
    // 0.
    dialog.AvrgType->SetItemIndex(strength <= 2 ? strength : 0);
    dialog.AvrgType->setEnabled(dialog.Avrg->isChecked());
    // open() returns at once; nothing is read back here, only in applyRelation.
    dialog.open();
}

void TStraightnessMeasView::applyRelation() {
    TStraightnessMeasController& controller = Controller();
    // Ignored during a run, so the relation and averaging cannot change under a capture.
    if (controller.MeasurementState() == _ms_measuring) {
        return;
    }
    const TRelationSettings& dialog = FFrame.RelationSettings();
    // Indexes are clamped at 0, so a group with no selection stores the first item.
    FRelation = std::max(0, dialog.rgRelation1->ItemIndex());
    FAngle = dialog.edtRotationAngle->value();
    FMethod = std::max(0, dialog.rgMethodChoice1->ItemIndex());
    controller.SetAveraging(dialog.Avrg->isChecked());
    controller.SetAlpha(static_cast<TairAlpha>(std::max(0, dialog.AvrgType->ItemIndex())));
    // Gravity rotates the data by 0 and the angle relation by the entered angle. Any other
    // relation resets the rotation.
    switch (FRelation) {
    case TRelationSettings::kGravity:
        controller.rotateData(0);
        break;
    case TRelationSettings::kAngle:
        controller.rotateData(FAngle);
        break;
    default:
        controller.resetDataRotation();
        break;
    }
    FRedraw->Request();
}

// Rebuilds the chart titles and grid headers with the current unit names. It translates the stored
// status key again and redraws so the values follow the new units.
void TStraightnessMeasView::refreshView() {
    const auto& c = FFrame.Context();
    const QString distance = ToQ(c.Converter->UnitToStr(c.Config->DistanceDisplayUnit()));
    const QString deviation = ToQ(c.Converter->UnitToStr(c.Config->DistanceDeviationDisplayUnit()));
    const QString position = Tr("Position", "Position") + QStringLiteral(" [%1]").arg(distance);
    FFrame.chtXZ->SetTitles(QStringLiteral("XZ"), QStringLiteral("X [%1]").arg(deviation),
                            position);
    FFrame.chtYZ->SetTitles(QStringLiteral("YZ"), QStringLiteral("Y [%1]").arg(deviation),
                            position);
    FFrame.strngrdResult->setHorizontalHeaderLabels({QStringLiteral("Nr"),
                                                     QStringLiteral("X [%1]").arg(deviation),
                                                     QStringLiteral("Y [%1]").arg(deviation)});
    UpdateButtons();
    ShowState(FStateKey, FStateText);
    FRedraw->Request();
}

void TStraightnessMeasView::DrawNow() {
    // Draws immediately, bypassing the coalescing.
    Draw();
}

int TStraightnessMeasView::RedrawCount() const {
    return FRedraw->DrawCount();
}

// The last series: while it is captured its plane lists, afterwards the deviations of the
// chosen reference method.
void TStraightnessMeasView::Draw() {
    // With no series, both planes stay empty, so the charts and grid are emptied. During a run,
    // the last series' plane lists are read through WithSeries. Afterwards, each plane asks
    // ResolveStatistic for the last series with FMethod, and a missing result draws as empty.
    TStraightnessMeasController& controller = Controller();
    const std::size_t count = controller.SeriesCount();
    TPointList planes[2];
    if (count > 0) {
        // Index of the last series; three series give 2.
        const int last = static_cast<int>(count) - 1;
        if (controller.MeasurementState() == _ms_measuring) {
            controller.WithSeries([&](const TSeriesDataList& series) {
                if (!series.empty()) {
                    planes[0] = series.back()->PointListXZ();
                    planes[1] = series.back()->PointListYZ();
                }
            });
        } else {
            for (int plane = 0; plane < 2; ++plane) {
                planes[plane] =
                    controller.ResolveStatistic(last, FMethod, plane).value_or(TPointList{});
            }
        }
    }
    const auto& c = FFrame.Context();
    const TUnit distance = c.Config->DistanceDisplayUnit();
    const TUnit deviation = c.Config->DistanceDeviationDisplayUnit();
    TTrajectoryChart* charts[2] = {FFrame.chtXZ, FFrame.chtYZ};
    for (int plane = 0; plane < 2; ++plane) {
        std::vector<TChartPoint> points;
        points.reserve(planes[plane].size());
        for (const TDPoint3D& p : planes[plane]) {
            // The first coordinate is the position, in the distance unit. The second is the
            // deviation, in the deviation unit.
            points.push_back({c.Converter->ConvertDistance(distance, p.X),
                              c.Converter->ConvertDistance(deviation, p.Y)});
        }
        charts[plane]->SetData(points, std::nullopt);
    }
    QTableWidget& grid = *FFrame.strngrdResult;
    // The row count follows the longer list. With 5 XZ and 4 YZ values, row 5 shows an empty Y
    // cell.
    const std::size_t rows = std::max(planes[0].size(), planes[1].size());
    grid.setRowCount(static_cast<int>(rows));
    for (std::size_t row = 0; row < rows; ++row) {
        // Existing cells are reused across redraws. New cells are selectable but not editable.
        auto cell = [&](int column, const QString& text) {
            QTableWidgetItem* item = grid.item(static_cast<int>(row), column);
            if (item == nullptr) {
                item = new QTableWidgetItem;
                item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
                grid.setItem(static_cast<int>(row), column, item);
            }
            item->setText(text);
        };
        // Rows are numbered from 1.
        cell(0, QString::number(row + 1));
        for (int plane = 0; plane < 2; ++plane) {
            cell(plane + 1, row < planes[plane].size()
                                ? ToQ(c.Converter->DistanceToStr(deviation, planes[plane][row].Y))
                                : QString());
        }
    }
}

} // namespace kyr5
