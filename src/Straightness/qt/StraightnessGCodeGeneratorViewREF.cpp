/*
 * Moves the set-up page's fields to and from a private TMeasurementConfig copy, converting
 * distances and feed rates between the display units and the main unit through the context's
 * converter. update pulls the controller's configuration into the copy and then into the widgets
 * through showConfig. Apply reads the widgets through readConfig, evaluates the distance and
 * assigns the copy back to the controller. ShowGCodeGenerator reads the widgets and hands the copy
 * to the context's G-code form callback. Radio items 0, 1 and 2 map to the automatic,
 * semi-automatic and manual capture methods.
 */
#include "Straightness/qt/StraightnessGCodeGeneratorViewREF.h"

#include <cmath>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include "Common/Format.h"
#include "Converter/UnitConverterBase.h"
#include "Files/GlobalConfig.h"
#include "Lang/Lang.h"
#include "Measurement/qt/RadioGroup.h"
#include "Straightness/qt/StraightnessFrame.h"
#include "Straightness/qt/StraightnessView.h"

namespace kyr5 {

// Any item other than 0 or 2, including -1 for no selection, gives semi-automatic.
TPointCaptureMethod CaptureMethodOfItem(int item) {
    switch (item) {
    case 0:
        return pcm_auto;
    case 2:
        return pcm_manual;
    default:
        return pcm_semiAuto;
    }
}

// Inverse of CaptureMethodOfItem.
int ItemOfCaptureMethod(TPointCaptureMethod method) {
    return method == pcm_auto ? 0 : method == pcm_manual ? 2 : 1;
}

TStraightnessGCodeGeneratorViewREF::TStraightnessGCodeGeneratorViewREF(TTStraightnessFrame& frame)
    : FFrame(frame) {
    // Made as an axial set-up and then given the straightness type.
    FMeasurementConfig.SetMeasurementType(_mt_straightness);
}

// Converts a distance from the main unit to the configured display unit.
double TStraightnessGCodeGeneratorViewREF::ToDisplay(double mm) const {
    const auto& c = FFrame.Context();
    return c.Converter->ConvertDistance(c.Config->DistanceDisplayUnit(), mm);
}

double TStraightnessGCodeGeneratorViewREF::FromDisplay(double shown) const {
    const auto& c = FFrame.Context();
    return c.Converter->ConvertDistanceToMainUnit(c.Config->DistanceDisplayUnit(), shown);
}

void TStraightnessGCodeGeneratorViewREF::update() {
    FMeasurementConfig.Assign(FFrame.View().Controller().MeasurementConfig());
    showConfig();
    SetLinearAxisName();
}

void TStraightnessGCodeGeneratorViewREF::ClearView() {
    FMeasurementConfig.clearData();
    showConfig();
}

void TStraightnessGCodeGeneratorViewREF::Apply() {
    readConfig();
    FMeasurementConfig.evaluateDistance();
    FFrame.View().Controller().MeasurementConfig().Assign(FMeasurementConfig);
}

void TStraightnessGCodeGeneratorViewREF::ShowGCodeGenerator() {
    readConfig();
    if (FFrame.Context().ShowGCodeForm) {
        FFrame.Context().ShowGCodeForm(FMeasurementConfig, &FFrame);
    }
}

// The start and stop edits are blocked so their valueChanged handlers do not fire per value;
// UpdateDistanceLabel runs once at the end instead. The step edit is not blocked.
void TStraightnessGCodeGeneratorViewREF::showConfig() {
    const auto& c = FFrame.Context();
    const QSignalBlocker blockStart(FFrame.StartPositionEdt);
    const QSignalBlocker blockEnd(FFrame.StopPositionEdt);
    // Uses at least three decimals: a unit precision of 4 gives 4, and a precision of 1 gives 3.
    const int decimals = std::max(c.Converter->GetPrecision(c.Config->DistanceDisplayUnit()), 3);
    for (QDoubleSpinBox* edit : {FFrame.StartPositionEdt, FFrame.StopPositionEdt, FFrame.StepEdt}) {
        edit->setDecimals(decimals);
    }
    FFrame.rgMeasurementMethod->SetItemIndex(
        ItemOfCaptureMethod(FMeasurementConfig.PointCaptureMethod()));
    FFrame.StartPositionEdt->setValue(ToDisplay(FMeasurementConfig.StartPosition()));
    FFrame.StopPositionEdt->setValue(ToDisplay(FMeasurementConfig.EndPosition()));
    FFrame.StepEdt->setValue(ToDisplay(FMeasurementConfig.StageStep()));
    FFrame.LinearFeedRateEdt->setValue(c.Converter->ConvertVelocity(
        c.Config->FeedRateDisplayUnit(), FMeasurementConfig.LinearFeedRate()));
    FFrame.edtAxis->setText(QString::fromStdString(FMeasurementConfig.AxisLabelZ()));
    FFrame.startAxisName->setText(QString::fromStdString(FMeasurementConfig.AxisLabelX()));
    (FMeasurementConfig.IsRadialAxis() ? FFrame.RdBtnRadialAxis : FFrame.RdBtnLinearAxis)
        ->setChecked(true);
    ChangeMeasurementMethod();
    UpdateDistanceLabel();
}

void TStraightnessGCodeGeneratorViewREF::readConfig() {
    const auto& c = FFrame.Context();
    const TPointCaptureMethod method = CaptureMethodOfItem(FFrame.rgMeasurementMethod->ItemIndex());
    FMeasurementConfig.SetPointCaptureMethod(method);
    FMeasurementConfig.SetIsManualMeasurement(method == pcm_manual);
    FMeasurementConfig.SetStartPosition(FromDisplay(FFrame.StartPositionEdt->value()));
    FMeasurementConfig.SetEndPosition(FromDisplay(FFrame.StopPositionEdt->value()));
    FMeasurementConfig.SetLinearFeedRate(c.Converter->ConvertVelocityToMainUnit(
        c.Config->FeedRateDisplayUnit(), FFrame.LinearFeedRateEdt->value()));
    FMeasurementConfig.SetStageStep(FromDisplay(FFrame.StepEdt->value()));
    FMeasurementConfig.SetAxisLabelZ(FFrame.edtAxis->text().toStdString());
    FMeasurementConfig.SetAxisLabelX(FFrame.startAxisName->text().toStdString());
    // Stages are recomputed only for manual capture with a non-zero step; otherwise the previous
    // count stays. Start 0, end 95, step 10 gives floor(-9.5) = -10, so 10 stages. Start 0, end
    // 100 gives 10 as well.
    if (method == pcm_manual && FMeasurementConfig.StageStep() != 0) {
        FMeasurementConfig.SetNumberOfStages(static_cast<std::int32_t>(std::fabs(
            std::floor((FMeasurementConfig.StartPosition() - FMeasurementConfig.EndPosition()) /
                       FMeasurementConfig.StageStep()))));
    }
    // Radial whenever the linear button is unchecked.
    FMeasurementConfig.SetIsRadialAxis(!FFrame.RdBtnLinearAxis->isChecked());
}

// Writes the axis name into the copy and rebuilds both position labels, for example "Start Point
// Abs: Z [unit]".
void TStraightnessGCodeGeneratorViewREF::SetLinearAxisName() {
    const auto& c = FFrame.Context();
    const std::string axis = FFrame.edtAxis->text().toStdString();
    FMeasurementConfig.SetAxisLabelZ(axis);
    const std::string abs =
        Format("Abs: %s [", axis) + c.Converter->UnitToStr(c.Config->DistanceDisplayUnit()) + "]";
    FFrame.txtZ11->setText(
        QString::fromStdString(c.Lang->GetString("StartPoint", "Start Point") + "  " + abs));
    FFrame.txtZ12->setText(
        QString::fromStdString(c.Lang->GetString("EndPoint", "End Point") + "  " + abs));
}

// Uses a throwaway configuration, so the copy is left untouched. The number is shown, with three
// decimals, only when the evaluated distance is above zero; otherwise just the word appears.
void TStraightnessGCodeGeneratorViewREF::UpdateDistanceLabel() {
    TMeasurementConfig probe(_mt_straightness);
    probe.SetStartPosition(FromDisplay(FFrame.StartPositionEdt->value()));
    probe.SetEndPosition(FromDisplay(FFrame.StopPositionEdt->value()));
    probe.evaluateDistance();
    std::string caption = FFrame.Context().Lang->GetString("Distance", "Distance");
    if (probe.Distance() > 0) {
        caption += Format(": %.3f", ToDisplay(probe.Distance()));
    }
    FFrame.txtDistance->setText(QString::fromStdString(caption));
}

// Manual capture takes stages of a step; the timed captures follow the feed, and only the
// automatic one needs the second axis for its start detection.
void TStraightnessGCodeGeneratorViewREF::ChangeMeasurementMethod() {
    const TPointCaptureMethod method = CaptureMethodOfItem(FFrame.rgMeasurementMethod->ItemIndex());
    const bool manual = method == pcm_manual;
    FFrame.StepEdt->setVisible(manual);
    FFrame.txtStep->setVisible(manual);
    FFrame.LinearFeedRateEdt->setVisible(!manual);
    FFrame.txtLinearFeedRate->setVisible(!manual);
    FFrame.startAxisName->setVisible(method == pcm_auto);
    FFrame.txtStartAxisName->setVisible(method == pcm_auto);
    // Manual capture cannot generate G-code, so its button is disabled.
    FFrame.btnGenerateGCode->setEnabled(!manual);
}

} // namespace kyr5
