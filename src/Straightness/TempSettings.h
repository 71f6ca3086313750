#pragma once

#include "Evaluation/AirNoiseCanceling.h"

namespace kyr5 {

// The evaluation settings of the straightness screen live in a unit of their own; the
// namespace keeps this TSettings apart from the relation settings of other screens.
namespace TempSettings {

// Evaluation settings of a straightness measurement, edited in the relation settings
// window. Frelation, Fangle and FadjErro are kept for the screen and are not applied by
// the evaluation. Main thread only.
class TSettings {
public:
    // Reference frame chosen by the operator: 0 "Detector", 1 "Gravity", 2 "Angle:".
    int Frelation = 0;
    // Rotation angle typed for relation 2.
    double Fangle = 0;
    // Reference method: 0 end points, 1 least squares, 2 minimum zone, 3 raw data.
    int FmethodChoice = 0;
    // Noise reduction before evaluation.
    bool FAvgrEn = true;
    // Strength of the noise reduction: 0 weak, 1 medium, 2 strong.
    int FavrgType = 0;
    // Adjustment error, arc seconds.
    double FadjErro = 0;
};

// The air-noise strength of an averaging type: 0 _a_low, 1 _a_med, 2 _a_hi. Any other
// value smooths nothing (_a_non).
TairAlpha AirAlphaOf(int FavrgType);

} // namespace TempSettings

} // namespace kyr5
