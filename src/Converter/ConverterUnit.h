#pragma once

#include <string>

#include "Converter/TimeConverter.h"
#include "Converter/UnitConverterBase.h"

namespace kyr5 {

// Converter of the circular measurement and the settings window: distances are held in
// micrometres, angles in radians, times in seconds. It shows no μm/m slope.
class TUnitConverter : public TUnitConverterBase {
public:
    TUnitConverter();

    double ConvertDistance(TUnit toUnit, double value) const override;
    double ConvertDistanceToMainUnit(TUnit fromUnit, double value) const override;
    double ConvertAngle(TUnit toUnit, double value) const override;
    double ConvertAngleToMainUnit(TUnit fromUnit, double value) const override;

    double ConvertTime(TUnit toUnit, double value) const;
    double ConvertTimerToMainUnit(TUnit fromUnit, double value) const;
    std::string TimeToStr(TUnit unit, double value) const;
    std::string TimeAndUnitToStr(TUnit unit, double value) const;

    // A raw device length in millimetres.
    double ConvertRawValueToDistance(double value) const override;

protected:
    bool HasLabel(TUnit unit) const override { return unit != TUnit::_umPerM; }

private:
    TTimeConverter FTimeConverter;
};

} // namespace kyr5
