#pragma once

#include <cstdint>
#include <string>

#include "Common/Format.h"

namespace kyr5 {

class TMeasurementConfig;

// A value that a program line writes. Unless named "Second...", a value is taken from the
// single configuration or, in the squareness program, from the first one (c0).
enum class TGCodeValue {
    AxisZ,                        // AxisLabelZ, the measured axis
    AxisX,                        // AxisLabelX, the transverse axis
    IncrementalAxisZ,             // lathe letter of AxisLabelZ for incremental moves
    IncrementalAxisX,             // lathe letter of AxisLabelX for incremental moves
    SpindleAxis,                  // the spindle word letter
    SpindleSpeed,                 // revolutions per minute, integer
    StartPosition,                // mm
    EndPosition,                  // mm
    StageStep,                    // mm
    FeedRate,                     // mm/min
    RadialFactor,                 // a: 2 on a radial (diameter) axis, else 1; integer
    RadialEndPosition,            // a x EndPosition, mm
    AutomaticAxialFeed,           // fa, integer mm/min
    DwellSeconds,                 // p as a real number, for "%.0f"
    DwellMilliseconds,            // four spindle revolutions in whole ms, integer
    CircleStartX,                 // StartPosition of a circular set-up, micrometres -> mm
    CircleStartY,                 // EndPosition of a circular set-up, micrometres -> mm
    FirstStartPositionSecondAxis, // c0: start on the second axis, mm
    SecondAxisZ,                  // c1.AxisLabelZ
    SecondAxisX,                  // c1.AxisLabelX
    SecondStartPosition,          // c1.StartPosition, mm
    SecondStartPositionFirstAxis, // c1.SecondStartPositionFirstAxis, mm
    SecondEndPosition,            // c1.EndPosition, mm
};

// The configurations a program is filled from: one, or the two of a squareness program.
struct TGCodeValueSource {
    const TMeasurementConfig& First;
    const TMeasurementConfig* Second = nullptr;
};

// The value as a Format argument: an integer, a real number or a text. Values the program
// cannot be written with (a spindle speed of 0 for the dwell, no stages for the automatic
// feed, a number that is not finite) raise EGCodeGenerator with a message for the user.
TFormatArg GCodeValueOf(TGCodeValue value, const TGCodeValueSource& source);

// a: 2 when the axis is programmed in diameter (radial axis), else 1.
int RadialFactor(bool isRadialAxis);
// p: the time of four spindle revolutions in whole seconds, round(60 / rpm x 4), halves to
// even. rpm must be positive.
std::int64_t DwellCount(std::int32_t spindleRotationSpeed);
// The time of four spindle revolutions in whole milliseconds, round(60000 / rpm x 4), for the
// controllers whose G04 P counts milliseconds (Fanuc, Haas). rpm must be positive.
std::int64_t DwellMilliseconds(std::int32_t spindleRotationSpeed);
// fa: floor(|(end - start) / stages| / 3 x 60), the feed that travels one stage in 3 s.
// stages must not be 0.
std::int64_t AutomaticAxialFeed(double startPosition, double endPosition,
                                std::int32_t numberOfStages);
// The lathe's incremental address of an axis label: the label lower-cased (ASCII), with
// "x", "y", "z" becoming "U", "V", "W".
std::string IncrementalAxisLetter(const std::string& axisLabel);

} // namespace kyr5
