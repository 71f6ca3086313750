#pragma once

namespace kyr5 {

// Air pressure arithmetic between hectopascals, millimetres and inches of mercury.
class TPressureConverter {
public:
    // Hectopascals per millimetre of mercury (101.325 / 76).
    static constexpr double kHPaPerMmHg = 1.333223684211;

    double hPaTommHg(double x) const { return x / kHPaPerMmHg; }
    double mmHgTohPa(double x) const { return x * kHPaPerMmHg; }
    double hPaToinHg(double x) const { return x / kHPaPerMmHg / 25.4; }
    double inHgTohPa(double x) const { return x * kHPaPerMmHg * 25.4; }
};

} // namespace kyr5
