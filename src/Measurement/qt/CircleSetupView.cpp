/*
 * Keeps a private copy of the controller's measurement configuration and moves it between that
 * copy and the frame's set-up controls. update copies the controller's configuration and shows it;
 * Apply reads the controls, derives the stage step from the number of stages and copies the result
 * back into the controller, which is otherwise untouched. Positions are converted between the
 * controller's main unit and the display unit from the global configuration. The axial screen
 * edits start and end Z; the circular screen hides the first edit and stores X in the start
 * position and Y in the end position.
 */
#include "Measurement/qt/CircleSetupView.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>

#include "Common/Format.h"
#include "Converter/UnitConverterBase.h"
#include "Files/GlobalConfig.h"
#include "Lang/Lang.h"
#include "Measurement/CircleSeriesController.h"
#include "Measurement/qt/CircleMeasurementFrame.h"
#include "Measurement/qt/RadioGroup.h"

namespace kyr5 {

namespace {

// Item 0 "Automatic", item 1 "Manual"; a semi-automatic set-up leaves the choice as it is.
int CaptureItem(TPointCaptureMethod method) {
    // Anything other than automatic or manual gives -1, which showConfig and readConfig both treat
    // as "leave the choice as it is".
    return method == pcm_auto ? 0 : method == pcm_manual ? 1 : -1;
}

} // namespace

// The frame's set-up controls and the context's Controller, Converter, Config and Lang must
// already exist here, since update shows the configuration at once.
TCircleSetupView::TCircleSetupView(TCircleMeasurementFrame& frame)
    : FFrame(frame),
      FMeasurementConfig(frame.Context().Kind == TCircleScreenKind::Axial ? _mt_axial
                                                                          : _mt_circural) {
    update();
}

void TCircleSetupView::update() {
    FMeasurementConfig.Assign(FFrame.Context().Controller->MeasurementConfig());
    showConfig();
}

void TCircleSetupView::ClearView() {
    // Clears only this copy; the controller keeps its configuration until Apply.
    FMeasurementConfig.clearData();
    showConfig();
}

void TCircleSetupView::Apply() {
    // The step is derived after reading so the controller receives a configuration whose step
    // matches its stage count and positions.
    readConfig();
    FMeasurementConfig.evaluateStageStepFromNumberOfStages();
    FFrame.Context().Controller->MeasurementConfig().Assign(FMeasurementConfig);
}

void TCircleSetupView::ShowGCodeGenerator() {
    // The controls are read into this copy even when no CNC window is set; the controller is not
    // changed.
    readConfig();
    if (FFrame.Context().ShowGCodeForm) {
        FFrame.Context().ShowGCodeForm(FMeasurementConfig, &FFrame);
    }
}

double TCircleSetupView::ToDisplay(double value) const {
    const TCircleScreenContext& context = FFrame.Context();
    // From the controller's main unit (millimetres axial, micrometres circular) into the display
    // unit; FromDisplay converts typed values the other way.
    return context.Converter->ConvertDistance(context.Config->DistanceDisplayUnit(), value);
}

double TCircleSetupView::FromDisplay(double value) const {
    const TCircleScreenContext& context = FFrame.Context();
    return context.Converter->ConvertDistanceToMainUnit(context.Config->DistanceDisplayUnit(),
                                                        value);
}

void TCircleSetupView::showConfig() {
    const TCircleScreenContext& context = FFrame.Context();
    const int item = CaptureItem(FMeasurementConfig.PointCaptureMethod());
    if (item >= 0) {
        FFrame.MeasurementTypeRadioGroup->SetItemIndex(item);
    }
    // The blockers last to the end of the function, so filling the edits does not fire their
    // change handlers; the step label is refreshed once at the end instead.
    const QSignalBlocker blockStart(FFrame.edtP11Z);
    const QSignalBlocker blockEnd(FFrame.edtP12Z);
    const QSignalBlocker blockY(FFrame.RealSpinEdit2);
    const QSignalBlocker blockStages(FFrame.edtNumberOfStages);
    const int decimals = context.Converter->GetPrecision(context.Config->DistanceDisplayUnit());
    for (QDoubleSpinBox* edit : {FFrame.edtP11Z, FFrame.edtP12Z, FFrame.RealSpinEdit2}) {
        // At least three decimals even when the unit's precision is lower, e.g. a precision of 1
        // still shows 3 decimals.
        edit->setDecimals(std::max(decimals, 3));
    }
    if (context.Kind == TCircleScreenKind::Axial) {
        FFrame.edtP11Z->setValue(ToDisplay(FMeasurementConfig.StartPosition()));
        FFrame.edtP12Z->setValue(ToDisplay(FMeasurementConfig.EndPosition()));
    } else {
        // The circular set-up's start point: X in StartPosition, Y in EndPosition.
        FFrame.edtP12Z->setValue(ToDisplay(FMeasurementConfig.StartPosition()));
        FFrame.RealSpinEdit2->setValue(ToDisplay(FMeasurementConfig.EndPosition()));
    }
    FFrame.edtNumberOfStages->setValue(FMeasurementConfig.NumberOfStages());
    FFrame.edtAxis->setText(QString::fromStdString(FMeasurementConfig.AxisLabelZ()));
    // The axis name is set before SetLinearAxisName, which builds the axial labels from this
    // edit's text.
    FFrame.edtSpindleAxisName->setText(QString::fromStdString(FMeasurementConfig.SpindleAxis()));
    FFrame.edtSpindleRotationSpeed->setValue(FMeasurementConfig.SpindleRotationSpeed());
    FFrame.lblSpindleRotationSpeed->setText(
        QString::fromStdString(context.Lang->GetString("SpindleRotationSpeedUnit", "rpm")));
    SetLinearAxisName();
    UpdateStepLabel();
}

void TCircleSetupView::readConfig() {
    const int item = FFrame.MeasurementTypeRadioGroup->ItemIndex();
    // Item -1 (nothing chosen) leaves the capture method unchanged, mirroring CaptureItem.
    if (item == 0) {
        FMeasurementConfig.SetPointCaptureMethod(pcm_auto);
    } else if (item == 1) {
        FMeasurementConfig.SetPointCaptureMethod(pcm_manual);
    }
    if (FFrame.Context().Kind == TCircleScreenKind::Axial) {
        FMeasurementConfig.SetStartPosition(FromDisplay(FFrame.edtP11Z->value()));
        FMeasurementConfig.SetEndPosition(FromDisplay(FFrame.edtP12Z->value()));
    } else {
        FMeasurementConfig.SetStartPosition(FromDisplay(FFrame.edtP12Z->value()));
        FMeasurementConfig.SetEndPosition(FromDisplay(FFrame.RealSpinEdit2->value()));
    }
    // Only the stage count is stored here; the step is derived in Apply.
    FMeasurementConfig.SetNumberOfStages(FFrame.edtNumberOfStages->value());
    FMeasurementConfig.SetAxisLabelZ(FFrame.edtAxis->text().toStdString());
    FMeasurementConfig.SetSpindleAxis(FFrame.edtSpindleAxisName->text().toStdString());
    FMeasurementConfig.SetSpindleRotationSpeed(FFrame.edtSpindleRotationSpeed->value());
}

void TCircleSetupView::SetLinearAxisName() {
    const TCircleScreenContext& context = FFrame.Context();
    const std::string unit = context.Converter->UnitToStr(context.Config->DistanceDisplayUnit());
    if (context.Kind == TCircleScreenKind::Axial) {
        const std::string axis = FFrame.edtAxis->text().toStdString();
        FFrame.txtZ11->setText(QString::fromStdString(Format("Abs: %s [", axis) + unit + "]"));
        FFrame.txtZ12->setText(QString::fromStdString(Format("Abs: %s [", axis) + unit + "]"));
        // With axis "Z" the label reads the translated "Start Point", two spaces, then "Abs: Z ["
        // with the unit name and "]".
        FFrame.txtZ11->setText(
            QString::fromStdString(context.Lang->GetString("StartPoint", "Start Point") + "  " +
                                   Format("Abs: %s [", axis) + unit + "]"));
        FFrame.txtZ12->setText(
            QString::fromStdString(context.Lang->GetString("EndPoint", "End Point") + "  " +
                                   Format("Abs: %s [", axis) + unit + "]"));
    } else {
        // The circular set-up has a single measure point, so the first position row is hidden and
        // the second edit is labelled as X.
        FFrame.txtZ11->hide();
        FFrame.edtP11Z->hide();
        FFrame.txtZ12->setText(QString::fromStdString(
            context.Lang->GetString("MeasurePoint", "Measure Point") + "  Abs X [" + unit + "]"));
        FFrame.txtY12->setText(QString::fromStdString("Abs Y [" + unit + "]"));
    }
}

void TCircleSetupView::UpdateStepLabel() {
    const TCircleScreenContext& context = FFrame.Context();
    // A throwaway configuration built from the current control values, so the label follows
    // unsaved edits without changing this view's copy.
    TMeasurementConfig probe(FMeasurementConfig.MeasurementType());
    if (context.Kind == TCircleScreenKind::Axial) {
        probe.SetStartPosition(FromDisplay(FFrame.edtP11Z->value()));
        probe.SetEndPosition(FromDisplay(FFrame.edtP12Z->value()));
    } else {
        probe.SetStartPosition(FromDisplay(FFrame.edtP12Z->value()));
        probe.SetEndPosition(FromDisplay(FFrame.RealSpinEdit2->value()));
    }
    probe.SetNumberOfStages(FFrame.edtNumberOfStages->value());
    probe.evaluateStageStepFromNumberOfStages();
    std::string caption = context.Lang->GetString("Step", "Step");
    // The step is shown, in the display unit, only when the derivation yields a value above -1;
    // otherwise the caption is just the translated "Step".
    if (probe.StageStep() > -1) {
        caption += Format(": %f", ToDisplay(probe.StageStep()));
    }
    FFrame.txtStep->setText(QString::fromStdString(caption));
}

} // namespace kyr5
