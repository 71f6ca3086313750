#pragma once

#include <string>

#include "Converter/UnitConverterBase.h"

namespace kyr5 {

// Converter of the axial, straightness, squareness and coaxiality measurements, the CNC
// generator views and the reports: distances are held in millimetres, angles in arc
// seconds.
class TUnitConverter1 : public TUnitConverterBase {
public:
    TUnitConverter1();

    double ConvertDistance(TUnit toUnit, double value) const override;
    double ConvertDistanceToMainUnit(TUnit fromUnit, double value) const override;
    double ConvertAngle(TUnit toUnit, double value) const override;
    double ConvertAngleToMainUnit(TUnit fromUnit, double value) const override;
    double ConvertAngularErrorPerDistance(TUnit toUnit, double rad) const override;
    // Always three decimals, whatever the unit's decimal places.
    std::string angularErrorPerDistanceToStr(TUnit unit, double rad) const override;
    int angularErrorPerDistanceDecimals(TUnit unit) const override;

    // A raw device length (micrometres) in millimetres.
    double ConvertRawValueToDistance(double value) const override;
};

} // namespace kyr5
