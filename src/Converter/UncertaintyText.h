#pragma once

#include <string>

namespace kyr5 {

// A result written with its expanded uncertainty, "12,3 ± 0,42": U with two significant
// digits, the value to the same last decimal. Neither is ever written with fewer decimals
// than the quantity normally shows, so a large U keeps the column's usual form. Both numbers
// are in the display unit already; the process-wide decimal separator is used.

// The decimals both numbers are written with: those of U rounded to two significant digits,
// at least NormalDecimals. A U that would need more than NormalDecimals +
// kMaxExtraUncertaintyDecimals (far below the display resolution: picometres), a U of zero
// and one that is not finite give NormalDecimals.
inline constexpr int kMaxExtraUncertaintyDecimals = 4;
int UncertaintyDecimals(double U, int NormalDecimals);

// How a caller writes one number with a given number of decimals.
using TNumberText = std::string (*)(double Value, int Decimals);

// Fixed-point with the process-wide decimal separator, no grouping.
std::string FixedNumber(double Value, int Decimals);

// U alone, as ValueWithUncertainty writes it, for a figure shown apart from its value.
std::string UncertaintyAlone(double U, int NormalDecimals);

// "value ± U" with UncertaintyDecimals; only the value, in NormalDecimals, when U is not
// finite (no uncertainty could be given). U is taken by its magnitude.
std::string ValueWithUncertainty(double Value, double U, int NormalDecimals,
                                 TNumberText Number = FixedNumber);

} // namespace kyr5
