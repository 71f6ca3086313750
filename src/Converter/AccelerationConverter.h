/*
 * Converts accelerations in millimetres per second squared to other units: per-minute-squared
 * forms multiply by 3600 (60 squared), inch forms divide by 25.4 and mils forms by 0.0254.
 */
#pragma once

namespace kyr5 {

// Acceleration arithmetic from millimetres per second squared.
class TAccelerationConverter {
public:
    double MMPerSec2ToMMPerMin2(double x) const { return x * 3600.0; }
    double MMPerSec2ToMPerSec2(double x) const { return x / 1000.0; }
    double MMPerSec2ToMPerMin2(double x) const { return x * 3600.0 / 1000.0; }
    double MMPerSec2ToInchPerSec2(double x) const { return x / 25.4; }
    double MMPerSec2ToInchPerMin2(double x) const { return x / 25.4 * 3600.0; }
    double MMPerSec2ToMilsPerSec2(double x) const { return x / 0.0254; }
    double MMPerSec2ToMilsPerMin2(double x) const { return x / 0.0254 * 3600.0; }
};

} // namespace kyr5
