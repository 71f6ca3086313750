#pragma once

namespace kyr5 {

// Temperature arithmetic between degrees Celsius and Fahrenheit, and the conversion of
// thermal expansion coefficients (per degree), which scale by the degree size only.
class TTemperatureConverter {
public:
    double C2F(double x) const { return x * 1.8 + 32.0; }
    double F2C(double x) const { return (x - 32.0) / 1.8; }
    double ThermalExpansionC2F(double x) const { return x / 1.8; }
    double ThermalExpansionF2C(double x) const { return x * 1.8; }
};

} // namespace kyr5
