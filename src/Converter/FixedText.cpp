/*
 * Writes numbers as text without the C locale. FloatToFixedPrecision rounds to significant digits
 * through std::to_chars, then pads with zeros, and FloatToGeneral gives the %.15g form with the
 * chosen separator.
 */
#include "Converter/FixedText.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "Common/Format.h"

namespace kyr5 {

namespace {

struct TDecimalDigits {
    bool Negative = false;
    std::string Digits; // significant digits, without point
    int Exponent = 0;   // decimal exponent of the first digit
};

// to_chars in scientific form with precision - 1 fraction digits yields exactly precision
// significant digits; "-1.23e+02" is parsed into Negative, "123" and Exponent 2.
TDecimalDigits RoundToSignificant(double value, int precision) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                      std::chars_format::scientific, precision - 1);
    const std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    TDecimalDigits out;
    for (std::size_t i = 0; i < e; ++i) {
        if (text[i] == '-') {
            out.Negative = true;
        } else if (text[i] != '.') {
            out.Digits += text[i];
        }
    }
    out.Exponent = std::atoi(text.c_str() + e + 1);
    return out;
}

} // namespace

std::string FloatToFixedPrecision(double value, int precision, int digits, char separator) {
    precision = std::clamp(precision, 1, 17);
    digits = std::clamp(digits, 0, 18);
    if (!std::isfinite(value) || value == 0.0) {
        return FloatToFixed(value, digits, separator);
    }
    const TDecimalDigits rounded = RoundToSignificant(value, precision);
    // Uses the rounded exponent: 9999.7 at precision 4 rounds to 1.000e+04, so it counts five
    // integer digits and takes the general form.
    if (rounded.Exponent + 1 > precision) {
        return FormatWith(separator, "%." + std::to_string(precision) + "g", {value});
    }
    if (rounded.Exponent + 1 + digits <= precision) {
        // Every place written is significant: the correctly rounded fixed form.
        return FloatToFixed(value, digits, separator);
    }
    // More places than significant digits: write the rounded digits, then zeros.
    std::string integer;
    std::string fraction;
    // Example: 12.345678 with precision 4 gives digits "1235" and exponent 1, so integer "12" and
    // fraction "35"; 0.0012345 with precision 3 gives integer "0" and fraction "00123".
    if (rounded.Exponent >= 0) {
        const auto split = static_cast<std::size_t>(rounded.Exponent) + 1;
        integer = rounded.Digits.substr(0, split);
        fraction = rounded.Digits.substr(split);
    } else {
        integer = "0";
        fraction =
            std::string(static_cast<std::size_t>(-rounded.Exponent - 1), '0') + rounded.Digits;
    }
    // This only ever pads, because reaching here means fewer fraction digits than requested: "35"
    // with 5 digits becomes "35000".
    fraction.resize(static_cast<std::size_t>(digits), '0');
    std::string text = rounded.Negative ? "-" : "";
    text += integer;
    if (digits > 0) {
        text += separator;
        text += fraction;
    }
    return text;
}

std::string FloatToGeneral(double value, char separator) {
    return FormatWith(separator, "%.15g", {value});
}

} // namespace kyr5
