#pragma once

#include <string>

namespace kyr5 {

// A number in fixed-point form with `digits` decimal places, rounded to at most `precision`
// significant digits (the places beyond them are written as zeros), with the given decimal
// separator and no thousands separator. A number with more integer digits than `precision`
// is written in the general form instead. Never consults the C locale.
std::string FloatToFixedPrecision(double value, int precision, int digits, char separator);

// The shortest general form of a number with up to 15 significant digits.
std::string FloatToGeneral(double value, char separator);

} // namespace kyr5
