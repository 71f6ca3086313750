#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "Common/Point3D.h"
#include "Evaluation/AirNoiseCanceling.h"

namespace kyr5::cli {

// Reference of a straightness profile, in the order the settings windows list them.
enum class TProfileMethod { EndPoints, LeastSquares, MinimumZone, Raw };

TProfileMethod ProfileMethodFromName(const std::string& name);

// How a straightness or squareness run is evaluated: the reference and the noise reduction
// applied to the run first (none when Noise is _a_non).
struct TProfileSettings {
    TProfileMethod Method = TProfileMethod::EndPoints;
    TairAlpha Noise = TairAlpha::_a_low;
};

// The settings named on the command line: the method (empty: Fallback) and the noise
// reduction ("off", "weak", "medium", "strong").
TProfileSettings ProfileSettingsFrom(const std::string& Method, const std::string& Noise,
                                     TProfileMethod Fallback);

// Straightness of one travel: the X profile (position, x) and the Y profile (position, y)
// of the points (x, y, position), each referred to the chosen line. Raises ECliError (bad
// input) naming source when the run has fewer than 3 points or a fit fails.
nlohmann::json EvaluateStraightness(const std::vector<TDPoint3D>& run,
                                    const TProfileSettings& settings, const std::string& source);

// Squareness of two travels: the slopes of both X profiles against the beam, the 90° of the
// beam turn and the adjustment error of the optics (arc seconds) give the angle between the
// axes; adjustmentUncertaintyAsec is the adjustment error's standard uncertainty. Raises ECliError
// (bad input) naming source when a run has fewer than 2 points, the method is raw, or a fit fails.
nlohmann::json EvaluateSquareness(const std::vector<TDPoint3D>& first,
                                  const std::vector<TDPoint3D>& second,
                                  const TProfileSettings& settings, double adjustmentAsec,
                                  double adjustmentUncertaintyAsec, const std::string& source);

} // namespace kyr5::cli
