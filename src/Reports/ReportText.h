#pragma once

#include <string>

#include "Converter/Unit.h"

namespace kyr5 {

class TUnitConverterBase;

// Number texts of the reports, with the process-wide decimal separator.

// Value with Decimals decimals and thousands grouped ("1.234,5" with ',' as the decimal
// separator, "1,234.5" with '.').
std::string FormatGrouped(double Value, int Decimals);

// A table value in a display unit: "%.1f" for µm, "%.3f" for mm, otherwise the shortest
// form that reads back the same.
std::string TableValue(TUnit Unit, double Value);

// Lower-case ASCII, for variable names that are compared without case.
std::string LowerCase(std::string Text);

} // namespace kyr5
