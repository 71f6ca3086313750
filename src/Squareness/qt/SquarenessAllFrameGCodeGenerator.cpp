/*
 * Fills two squareness measurement configurations from the set-up page of its TSquareness and
 * hands them to the view's controller or to the CNC program window. updateConfig reads the two
 * axis combos, the coordinate edits and the feed, and converts them from display units to the main
 * units. apply adds the travel of each configuration and returns the controller's answer.
 * showGCodes runs apply before it opens the window.
 */
#include "Squareness/qt/SquarenessAllFrameGCodeGenerator.h"

#include <stdexcept>

#include <QComboBox>
#include <QDoubleSpinBox>

#include "Converter/UnitConverterBase.h"
#include "Files/GlobalConfig.h"
#include "Squareness/SquarenessController.h"
#include "Squareness/qt/Squareness.h"
#include "Squareness/qt/SquarenessView.h"

namespace kyr5 {

namespace {

// The coordinate edit groups of the set-up page.
enum TGroup { _referenceStart = 0, _referenceEnd = 1, _secondaryStart = 2, _secondaryEnd = 3 };

} // namespace

TSquarenessAllFrameGCodeGenerator::TSquarenessAllFrameGCodeGenerator(TSquareness& parent)
    : FParent(parent), MeasurementConfigs{TMeasurementConfig(_mt_squareness),
                                          TMeasurementConfig(_mt_squareness)} {}

// Maps combo items 0, 1 and 2 to their letters. A combo with no current item (-1) also throws
// here, so updateConfig stops before either configuration is touched.
std::string TSquarenessAllFrameGCodeGenerator::axisLetter(int itemIndex) {
    switch (itemIndex) {
    case 0:
        return "X";
    case 1:
        return "Y";
    case 2:
        return "Z";
    default:
        throw std::logic_error("Internal Error");
    }
}

void TSquarenessAllFrameGCodeGenerator::updateConfig() {
    const TSquarenessScreenContext& context = FParent.Context();
    const TUnitConverterBase& converter = *context.Converter;
    const TUnit distance = context.Config->DistanceDisplayUnit();
    const int first = FParent.ComboBox1->currentIndex();
    const int second = FParent.ComboBox2->currentIndex();
    const std::string firstLetter = axisLetter(first);
    const std::string secondLetter = axisLetter(second);
    // The edits show the display unit; the configurations hold millimetres.
    auto position = [&](int group, int axis) {
        return converter.ConvertDistanceToMainUnit(distance,
                                                   FParent.Coordinate(group, axis)->value());
    };
    const double feed = converter.UniversalConversionToMainUnit(
        context.Config->FeedRateDisplayUnit(), FParent.FeedRateSpinEdit->value());
    // Both runs share manual capture, the axis labels and the feed: the secondary axis letter goes
    // to Z and the reference axis letter to X.
    for (TMeasurementConfig& config : MeasurementConfigs) {
        config.SetPointCaptureMethod(pcm_manual);
        config.SetAxisLabelZ(secondLetter);
        config.SetAxisLabelX(firstLetter);
        config.SetLinearFeedRate(feed);
    }
    TMeasurementConfig& c0 = MeasurementConfigs[0];
    TMeasurementConfig& c1 = MeasurementConfigs[1];
    // Run 0 travels the reference axis and run 1 the secondary one. Each keeps one cross-axis
    // position and gets -1 in the other. For example, with reference X (0) and secondary Y (1),
    // run 0 goes from reference start X to reference end X with FirstStartPositionX set to
    // reference start Y. Run 1 goes from secondary start Y to secondary end Y with
    // SecondStartPositionFirstAxis set to secondary start X.
    c0.SecondStartPositionFirstAxis = -1;
    c1.SetFirstStartPositionX(-1);
    c0.SetStartPosition(position(_referenceStart, first));
    c0.SetEndPosition(position(_referenceEnd, first));
    c1.SecondStartPositionFirstAxis = position(_secondaryStart, first);
    c0.SetFirstStartPositionX(position(_referenceStart, second));
    c1.SetStartPosition(position(_secondaryStart, second));
    c1.SetEndPosition(position(_secondaryEnd, second));
}

bool TSquarenessAllFrameGCodeGenerator::apply() {
    updateConfig();
    for (TMeasurementConfig& config : MeasurementConfigs) {
        config.evaluateDistance();
    }
    return FParent.View().Controller().AssignMeasurementConfig(MeasurementConfigs);
}

void TSquarenessAllFrameGCodeGenerator::showGCodes() {
    apply();
    // Without a ShowGCodeForm callback, the configurations are only applied.
    if (FParent.Context().ShowGCodeForm) {
        FParent.Context().ShowGCodeForm(MeasurementConfigs, &FParent);
    }
}

} // namespace kyr5
