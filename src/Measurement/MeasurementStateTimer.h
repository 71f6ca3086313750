#pragma once

#include <cstdint>

#include "Device/Accelerometer.h"

namespace kyr5 {

// What the status line of a measurement screen does with its colour on a tick.
enum class TStatusColourRule : std::uint8_t {
    _scr_black,     // paint it black
    _scr_unchanged, // keep the colour it has
    _scr_toggle,    // red when it is black, black otherwise (a blinking line)
};

enum class TStatusColour : std::uint8_t { _sc_black, _sc_red };

// One status text: translation key, English default and colour rule.
struct TMeasurementStatusText {
    const char* Key;
    const char* Default;
    TStatusColourRule Colour;
};

// The status line rule of TMeasurementStateTimer, evaluated on every 100 ms tick from the
// movement states of the laser's (Laser) and the detector's (Detector) accelerometer;
// the first matching row wins. The screen only draws the result.
TMeasurementStatusText MeasurementStatusText(TMeasurementState Laser, TMeasurementState Detector);

// The colour after applying Rule to a line painted Current.
TStatusColour NextStatusColour(TStatusColour Current, TStatusColourRule Rule);

// The text set when the timer is enabled ("Measurement started") or disabled
// ("Measurement finished"); the line is painted black.
TMeasurementStatusText MeasurementTimerText(bool Enabled);

} // namespace kyr5
