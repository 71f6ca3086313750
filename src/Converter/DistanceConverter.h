/*
 * Stateless length factors: each method multiplies or divides by one fixed constant, and each pair
 * of opposite methods uses the same constant, as InchToMM and MMToInch both use 25.4.
 */
#pragma once

namespace kyr5 {

// Length arithmetic between micrometres, millimetres, metres, mils and inches.
class TDistanceConverter {
public:
    double InchToMM(double x) const { return x * 25.4; }
    double MToMM(double x) const { return x * 1000.0; }
    double InchToUm(double x) const { return x * 25400.0; }
    double MToUm(double x) const { return x * 1000000.0; }
    // A mil is a thousandth of an inch, hence 0.0254 mm and 25.4 µm.
    double MilsToMM(double x) const { return x * 0.0254; }
    double MilsToUm(double x) const { return x * 25.4; }
    double MMToInch(double x) const { return x / 25.4; }
    double MMToM(double x) const { return x / 1000.0; }
    double MMToMils(double x) const { return x / 0.0254; }
    double MMToUm(double x) const { return x * 1000.0; }
    double UmToInch(double x) const { return x / 25400.0; }
    double UMToM(double x) const { return x / 1000000.0; }
    double UmToMils(double x) const { return x / 25.4; }
    double UmToMM(double x) const { return x / 1000.0; }
};

} // namespace kyr5
