#pragma once

#include <cmath>
#include <numbers>

namespace kyr5 {

// Angle arithmetic between arc seconds, microradians, radians and degrees, and the slope
// of an angle as millimetres per metre (equal to mils per inch).
class TAngleConverter {
public:
    // Arc seconds per radian (180 * 3600 / pi to twelve significant digits) and
    // microradians per arc second.
    static constexpr double kASecPerRad = 206264.806247;
    static constexpr double kURadPerASec = 4.848136811097625;

    double ASecToDeg(double x) const { return x / 3600.0; }
    double DegToASec(double x) const { return x * 3600.0; }
    double ASecToRad(double x) const { return x / kASecPerRad; }
    double RadToASec(double x) const { return x * kASecPerRad; }
    double ASecTouRad(double x) const { return x * kURadPerASec; }
    double uRadToASec(double x) const { return x / kURadPerASec; }
    double DegToRad(double x) const { return x * std::numbers::pi / 180.0; }
    double RadToDeg(double x) const { return x * 180.0 / std::numbers::pi; }
    double RadToURad(double x) const { return x * 1000000.0; }
    double uRadToRad(double x) const { return x / 1000000.0; }
    double RadToMMPerM(double x) const { return std::tan(x) * 1000.0; }
    double MMPerMToRad(double x) const { return std::atan(x / 1000.0); }
    double RadToMilsPerInch(double x) const { return std::tan(x) * 1000.0; }
    double MilsPerInchToRad(double x) const { return std::atan(x / 1000.0); }
    double ASecToMMPerM(double x) const { return std::tan(ASecToRad(x)) * 1000.0; }
    double MMPerMToASec(double x) const { return RadToASec(std::atan(x / 1000.0)); }
};

} // namespace kyr5
