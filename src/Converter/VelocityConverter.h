/*
 * Stateless conversions between millimetres per second and mm/min, m/s, m/min, in/s and in/min.
 * Each pair of methods is a mutual inverse, using 60 s per minute, 1000 mm per metre and 25.4 mm
 * per inch.
 */
#pragma once

namespace kyr5 {

// Velocity arithmetic around millimetres per second.
class TVelocityConverter {
public:
    double MMPerMinToMMPerSec(double x) const { return x / 60.0; }
    double MMPerSecToMMPerMin(double x) const { return x * 60.0; }
    double MMPerSecToMPerSec(double x) const { return x / 1000.0; }
    double MPerSecToMMPerSec(double x) const { return x * 1000.0; }
    double MMPerSecToMPerMin(double x) const { return x * 60.0 / 1000.0; }
    double MPerMinToMMPerSec(double x) const { return x * 1000.0 / 60.0; }
    double MMPerSecToInchPerSec(double x) const { return x / 25.4; }
    double InchPerSecToMMPerSec(double x) const { return x * 25.4; }
    // Example: 25.4 mm/s gives 1 in/s, which is 60 in/min.
    double MMPerSecToInchPerMin(double x) const { return x / 25.4 * 60.0; }
    double InchPerMinToMMPerSec(double x) const { return x * 25.4 / 60.0; }
};

} // namespace kyr5
