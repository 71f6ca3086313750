/*
 * Maps each start refusal to the translation key and the English text the view shows. Both
 * functions cover the same cases, and _sr_none gets an empty string from each.
 */
#include "Measurement/MeasState.h"

namespace kyr5 {

const char* StartRefusalKey(TStartRefusal Refusal) {
    switch (Refusal) {
    case TStartRefusal::_sr_detector_not_connected:
        return "DetectorNotConnected";
    case TStartRefusal::_sr_already_measuring:
        return "MeasurementAlreadyRunning";
    case TStartRefusal::_sr_none:
        break;
    }
    // Also reached for a value outside the enumerators, since the switch has no default.
    return "";
}

const char* StartRefusalText(TStartRefusal Refusal) {
    switch (Refusal) {
    case TStartRefusal::_sr_detector_not_connected:
        return "The detector is not connected.";
    case TStartRefusal::_sr_already_measuring:
        return "A measurement is already running.";
    case TStartRefusal::_sr_none:
        break;
    }
    return "";
}

} // namespace kyr5
