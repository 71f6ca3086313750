/*
 * Turns the movement states of the laser's and the detector's accelerometers into a status line
 * text with a colour rule, then applies that rule to the line's current colour on each tick.
 * MeasurementStatusText picks the row, NextStatusColour gives the colour that results, and
 * MeasurementTimerText gives the fixed lines for enabling and disabling the timer.
 */
#include "Measurement/MeasurementStateTimer.h"

namespace kyr5 {

namespace {

constexpr TMeasurementStatusText kReady{"DevicesReadyMeasurmentInProgress",
                                        "Devices ready. Measurement in progress...",
                                        TStatusColourRule::_scr_black};
constexpr const char* kLaserKey = "LaserIsRotatingMeasurmentInProgress";
constexpr const char* kLaserText = "Laser is rotating. Measurement in progress...";
constexpr const char* kDetectorKey = "DetectorIsMovingMeasurmentInProgress";
constexpr const char* kDetectorText = "Detector is moving. Measurement in progress...";

} // namespace

TMeasurementStatusText MeasurementStatusText(TMeasurementState Laser, TMeasurementState Detector) {
    using enum TMeasurementState;
    if (Laser == _waiting && Detector == _waiting)
        return kReady;
    // A started state outranks a moving one, and the laser outranks the detector in the same
    // state. Laser moving with the detector started gives the detector's text with the colour
    // unchanged.
    if (Laser == _started)
        return {kLaserKey, kLaserText, TStatusColourRule::_scr_unchanged};
    if (Detector == _started)
        return {kDetectorKey, kDetectorText, TStatusColourRule::_scr_unchanged};
    if (Laser == _moving)
        return {kLaserKey, kLaserText, TStatusColourRule::_scr_toggle};
    if (Detector == _moving)
        return {kDetectorKey, kDetectorText, TStatusColourRule::_scr_toggle};
    // Reached when neither device is started or moving and they are not both waiting.
    return {"NoDataAboutMeasuring", "No data about measuring...",
            TStatusColourRule::_scr_unchanged};
}

TStatusColour NextStatusColour(TStatusColour Current, TStatusColourRule Rule) {
    switch (Rule) {
    case TStatusColourRule::_scr_black:
        return TStatusColour::_sc_black;
    case TStatusColourRule::_scr_toggle:
        // Red toggles back to black, so successive toggle ticks alternate black, red, black.
        return Current == TStatusColour::_sc_black ? TStatusColour::_sc_red
                                                   : TStatusColour::_sc_black;
    case TStatusColourRule::_scr_unchanged:
        break;
    }
    return Current;
}

TMeasurementStatusText MeasurementTimerText(bool Enabled) {
    if (Enabled)
        return {"MeasurementStarted", "Measurement started", TStatusColourRule::_scr_black};
    return {"MeasurementFinished", "Measurement finished", TStatusColourRule::_scr_black};
}

} // namespace kyr5
