/*
 * Builds the axial or the circular controller with no devices, optionally overrides averaging,
 * applies the file's set-up and forces the mode. It then appends every series and evaluates them
 * all.
 */
#include "Cli/CircleEvaluation.h"

#include "Axial/AxialMeasController.h"
#include "Circular/CircularMeasController.h"

namespace kyr5::cli {

std::unique_ptr<TCircleSeriesController> EvaluatedCircles(const TFileContents& Contents,
                                                          TMeasurementType Mode,
                                                          const std::string& Averaging) {
    std::unique_ptr<TCircleSeriesController> controller;
    // Any mode other than axial gets the circular controller.
    if (Mode == _mt_axial)
        controller = std::make_unique<TAxialMeasController>(TMeasDevices{});
    else
        controller = std::make_unique<TCircularMeasController>(TMeasDevices{});
    // Any non-empty value other than "on" turns averaging off.
    if (!Averaging.empty())
        controller->SetRndtMode(Averaging == "on");
    controller->MeasurementConfig().Assign(Contents.Config);
    // The mode is set after Assign, so it overrides the type held in the file's set-up.
    controller->MeasurementConfig().SetMeasurementType(Mode);
    for (const auto& series : Contents.Series)
        controller->AppendSeries(*series);
    // Evaluation runs once, after every series has been appended.
    controller->evaluateDataForAllSeries();
    return controller;
}

} // namespace kyr5::cli
