/*
 * Maps each start refusal to a translation key and an English message, and checks whether a
 * measurement set-up gives a capture plan. CheckCapturePlan returns the first refusal it finds.
 * The two text functions turn that refusal into what the view shows, and both return an empty
 * string for _ssr_none.
 */
#include "Straightness/StraightnessStartRefusal.h"

#include <cmath>

namespace kyr5 {

// There is no default case, so a value outside the enum leaves the switch and gets the same empty
// string as _ssr_none.
const char* StraightnessStartRefusalKey(TStraightnessStartRefusal Refusal) {
    switch (Refusal) {
    case TStraightnessStartRefusal::_ssr_detector_not_connected:
        return "DetectorNotConnected";
    case TStraightnessStartRefusal::_ssr_already_measuring:
        return "MeasurementAlreadyRunning";
    case TStraightnessStartRefusal::_ssr_zero_feed:
        return "FeedRateNotPositive";
    case TStraightnessStartRefusal::_ssr_zero_travel:
        return "StartEqualsEnd";
    case TStraightnessStartRefusal::_ssr_zero_step:
        return "StepIsZero";
    case TStraightnessStartRefusal::_ssr_none:
        break;
    }
    return "";
}

const char* StraightnessStartRefusalText(TStraightnessStartRefusal Refusal) {
    switch (Refusal) {
    case TStraightnessStartRefusal::_ssr_detector_not_connected:
        return "The detector is not connected.";
    case TStraightnessStartRefusal::_ssr_already_measuring:
        return "A measurement is already running.";
    case TStraightnessStartRefusal::_ssr_zero_feed:
        return "The linear feed rate must be greater than 0.";
    case TStraightnessStartRefusal::_ssr_zero_travel:
        return "The start and end positions must differ.";
    case TStraightnessStartRefusal::_ssr_zero_step:
        return "The step must not be 0.";
    case TStraightnessStartRefusal::_ssr_none:
        break;
    }
    return "";
}

// A manual capture checks only the step, and only when StepNeeded is set; a NaN or infinite step
// counts as 0. For example, a step of 0 with StepNeeded false is accepted.
TStraightnessStartRefusal CheckCapturePlan(const TMeasurementConfig& Config, bool StepNeeded) {
    if (Config.PointCaptureMethod() == pcm_manual) {
        const double Step = Config.StageStep();
        if (StepNeeded && (!std::isfinite(Step) || Step == 0.0))
            return TStraightnessStartRefusal::_ssr_zero_step;
        return TStraightnessStartRefusal::_ssr_none;
    }
    // For a timed capture the feed is checked before the travel. A feed of 0 with start equal to
    // end therefore reports _ssr_zero_feed. A non-finite start or end reports zero travel.
    const double Feed = Config.LinearFeedRate();
    if (!std::isfinite(Feed) || Feed <= 0.0)
        return TStraightnessStartRefusal::_ssr_zero_feed;
    if (!std::isfinite(Config.StartPosition()) || !std::isfinite(Config.EndPosition()) ||
        Config.StartPosition() == Config.EndPosition())
        return TStraightnessStartRefusal::_ssr_zero_travel;
    return TStraightnessStartRefusal::_ssr_none;
}

} // namespace kyr5
