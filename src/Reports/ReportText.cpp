/*
 * Turns numbers into report text with the process-wide decimal separator, and lower-cases names.
 * The thousands separator is always the other one of ',' and '.', so the two never clash.
 */
#include "Reports/ReportText.h"

#include <algorithm>
#include <cmath>

#include "Common/DecimalSeparator.h"
#include "Common/Format.h"

namespace kyr5 {

std::string FormatGrouped(double Value, int Decimals) {
    const char separator = DecimalSeparator();
    const char thousands = separator == ',' ? '.' : ',';
    // The absolute value is formatted, so the grouping below counts only digits; the sign is put
    // back at the end.
    std::string text = FloatToFixed(std::abs(Value), Decimals, separator);
    std::size_t integerEnd = text.find(separator);
    if (integerEnd == std::string::npos)
        integerEnd = text.size();
    // Inserting from right to left leaves the positions still to do unchanged. For "1234567.5",
    // the loop inserts at 4 to give "1234,567.5", then at 1 to give "1,234,567.5". It stops once
    // three or fewer digits remain.
    for (std::size_t at = integerEnd; at > 3; at -= 3)
        text.insert(at - 3, 1, thousands);
    // A value that rounds to all zeros, such as -0.001 with 2 decimals, gives "0.00" and not
    // "-0.00".
    const bool negative = Value < 0 && text.find_first_not_of("0,.") != std::string::npos;
    return negative ? "-" + text : text;
}

std::string TableValue(TUnit Unit, double Value) {
    if (Unit == TUnit::_um)
        return Format("%.1f", Value);
    if (Unit == TUnit::_mm)
        return Format("%.3f", Value);
    return FloatToShortest(Value, DecimalSeparator());
}

std::string LowerCase(std::string Text) {
    std::transform(Text.begin(), Text.end(), Text.begin(), [](unsigned char c) {
        // Only ASCII A–Z change, whatever the locale; bytes of 0x80 and above (UTF-8) pass through
        // unchanged.
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    });
    return Text;
}

} // namespace kyr5
