#pragma once

#include <cstdint>

namespace kyr5 {

// State of a series-based measurement controller as its view sees it. At rest it is
// _ms_standby; on a stop it is briefly the stop reason while the view is notified.
enum TMeasState : std::uint8_t {
    _ms_standby,
    _ms_measuring,
    _ms_finished,
    _ms_emergency_stop,
};

// Beam continuity of a running measurement.
enum TSignalState : std::uint8_t {
    _es_ok,
    _es_beam_error,
    _es_connection_error,
};

// Capture state of the axial and circular controllers.
enum TMeasurementDetectorState : std::uint8_t {
    _mds_idle,
    _mds_measuring,
    _mds_add_new_series,
};

// Why startMeasurement refused to start.
enum class TStartRefusal : std::uint8_t {
    _sr_none,
    _sr_detector_not_connected, // no detector device selected (or, circular, only the
                                // simulated beam source)
    _sr_already_measuring,
};

// Translation key and English text of a refusal, for the view's message.
const char* StartRefusalKey(TStartRefusal Refusal);
const char* StartRefusalText(TStartRefusal Refusal);

} // namespace kyr5
