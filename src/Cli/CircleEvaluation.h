#pragma once

#include <memory>
#include <string>

#include "Cli/MeasurementSource.h"
#include "Measurement/CircleSeriesController.h"

namespace kyr5::cli {

// Axial and circular: the controller of the mode with every series of the file, evaluated
// as the screen does. Averaging "on" or "off" overrides the screen's default; empty keeps it.
std::unique_ptr<TCircleSeriesController> EvaluatedCircles(const TFileContents& Contents,
                                                          TMeasurementType Mode,
                                                          const std::string& Averaging);

} // namespace kyr5::cli
