#include "Converter/UncertaintyText.h"

#include <algorithm>
#include <cmath>

#include "Common/DecimalSeparator.h"
#include "Common/Format.h"

namespace kyr5 {

namespace {

// Decimals that put the second significant digit of a positive U last.
int TwoDigitDecimals(double U) {
    return 1 - static_cast<int>(std::floor(std::log10(U)));
}

} // namespace

int UncertaintyDecimals(double U, int NormalDecimals) {
    U = std::abs(U);
    if (!std::isfinite(U) || U == 0.0)
        return NormalDecimals;
    int Decimals = TwoDigitDecimals(U);
    // U rounded to two digits may reach the next power of ten (0.0996 -> 0.10), which then
    // needs one decimal fewer.
    const double Scale = std::pow(10.0, Decimals);
    const double Rounded = std::round(U * Scale) / Scale;
    Decimals = TwoDigitDecimals(Rounded);
    // A U far below the display resolution (a noise-free simulation) would show as a string
    // of zeros: it is written in the quantity's usual form instead.
    if (Decimals > NormalDecimals + kMaxExtraUncertaintyDecimals)
        return NormalDecimals;
    return std::max(Decimals, NormalDecimals);
}

std::string FixedNumber(double Value, int Decimals) {
    return FloatToFixed(Value, Decimals, DecimalSeparator());
}

std::string UncertaintyAlone(double U, int NormalDecimals) {
    return FixedNumber(std::abs(U), UncertaintyDecimals(U, NormalDecimals));
}

std::string ValueWithUncertainty(double Value, double U, int NormalDecimals, TNumberText Number) {
    if (!std::isfinite(U))
        return Number(Value, NormalDecimals);
    const int Decimals = UncertaintyDecimals(U, NormalDecimals);
    return Number(Value, Decimals) + " \xc2\xb1 " + Number(std::abs(U), Decimals);
}

} // namespace kyr5
