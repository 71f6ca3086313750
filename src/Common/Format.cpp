/*
 * Printf-like formatting and number parsing around a chosen decimal separator. FormatWith walks
 * the format, reads each % specifier into a TSpec (optional "n:" argument index, '-', width,
 * '.precision', type letter), passes it with the next argument to Convert, and pads the result to
 * the width. Convert chooses integer, fixed, scientific, general, grouped or text output by type;
 * floating values are printed with '.' by std::to_chars and ReplacePoint sets the separator last.
 * Wrong argument kinds, unknown types and malformed formats raise EAssertionFailed; ParseFloat and
 * ParseInt return nullopt for any text not fully consumed.
 */
#include "Common/Format.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Common/Assert.h"
#include "Common/DecimalSeparator.h"

namespace kyr5 {

namespace {

constexpr const char* kUnit = "Common/Format";

// Width and Precision are -1 when not given; Type is stored lowercased, so 'F' acts like 'f'.
struct TSpec {
    bool LeftAlign = false;
    int Width = -1;
    int Precision = -1;
    char Type = 0;
};

std::string ReplacePoint(std::string text, char separator) {
    if (separator != '.') {
        for (char& c : text) {
            if (c == '.') {
                c = separator;
            }
        }
    }
    return text;
}

// Any NaN prints as "NAN" whatever its sign; infinities keep theirs.
std::string NonFiniteText(double value) {
    if (std::isnan(value)) {
        return "NAN";
    }
    return value < 0 ? "-INF" : "INF";
}

// to_chars counts digits after the point, hence digits - 1. Example: 1234.5 with precision 3 gives
// "1.23e+03", then mantissa "1.23" and exponent 3, and with ',' the result "1,23E+003".
std::string Scientific(double value, int precision, char separator) {
    // Mantissa with precision significant digits, exponent signed with at least three digits.
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    // No precision means 15 significant digits; any request is clamped to 1..18.
    const int digits = std::clamp(precision < 0 ? 15 : precision, 1, 18);
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value,
                                std::chars_format::scientific, digits - 1);
    std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    std::string mantissa = text.substr(0, e);
    int exponent = std::stoi(text.substr(e + 1));
    char expText[16];
    std::snprintf(expText, sizeof expText, "E%c%03d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return ReplacePoint(mantissa, separator) + expText;
}

// to_chars general picks fixed or exponent form like %g; only the exponent is rewritten, with at
// least two digits, so 1e-7 prints "1E-07".
std::string General(double value, int precision, char separator) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    const int digits = std::clamp(precision < 0 ? 15 : precision, 1, 18);
    char buffer[64];
    auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, digits);
    std::string text(buffer, result.ptr);
    const auto e = text.find('e');
    if (e == std::string::npos) {
        return ReplacePoint(text, separator);
    }
    const int exponent = std::stoi(text.substr(e + 1));
    char expText[16];
    std::snprintf(expText, sizeof expText, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return ReplacePoint(text.substr(0, e), separator) + expText;
}

// The thousands mark is '.' when the decimal separator is ',' and ',' otherwise. Example:
// "-1234567.50" with ',' gives "-1.234.567,50": a mark goes before each digit whose remaining
// count is a multiple of three.
std::string WithThousands(const std::string& fixed, char separator) {
    // fixed uses '.' as its decimal point here; group the integer digits by three.
    const char thousands = separator == ',' ? '.' : ',';
    const auto point = fixed.find('.');
    const std::string integer = fixed.substr(0, point);
    const std::string fraction = point == std::string::npos ? "" : fixed.substr(point + 1);
    const bool negative = !integer.empty() && integer[0] == '-';
    const std::string digits = negative ? integer.substr(1) : integer;
    std::string grouped;
    for (std::size_t i = 0; i < digits.size(); ++i) {
        if (i > 0 && (digits.size() - i) % 3 == 0) {
            grouped += thousands;
        }
        grouped += digits[i];
    }
    std::string text = (negative ? "-" : "") + grouped;
    if (point != std::string::npos) {
        text += separator;
        text += fraction;
    }
    return text;
}

// Hex and unsigned output read the value's 64-bit pattern, so -1 in hex is FFFFFFFFFFFFFFFF.
// Signed negatives are negated in unsigned arithmetic so the minimum int64 also works. Precision
// zero-pads the digits only: -5 with precision 3 gives "-005".
std::string IntegerText(std::int64_t value, int precision, bool isUnsigned, bool hex) {
    std::string digits;
    bool negative = false;
    if (hex) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%llX",
                      static_cast<unsigned long long>(static_cast<std::uint64_t>(value)));
        digits = buffer;
    } else if (isUnsigned) {
        digits = std::to_string(static_cast<std::uint64_t>(value));
    } else {
        negative = value < 0;
        digits =
            negative
                ? std::to_string(static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(value))
                : std::to_string(value);
    }
    if (precision > static_cast<int>(digits.size())) {
        digits.insert(0, static_cast<std::size_t>(precision) - digits.size(), '0');
    }
    return negative ? "-" + digits : digits;
}

// Only a stored double is accepted; an integer argument for a floating type raises an assertion
// instead of being converted.
double AsDouble(const TFormatArg& arg, char type) {
    if (const auto* d = std::get_if<double>(&arg.Value())) {
        return *d;
    }
    AssertionFailed(std::string("Format - argument for %") + type +
                        " is not a floating-point value",
                    kUnit, __LINE__);
}

std::int64_t AsInteger(const TFormatArg& arg, char type) {
    if (const auto* i = std::get_if<std::int64_t>(&arg.Value())) {
        return *i;
    }
    AssertionFailed(std::string("Format - argument for %") + type + " is not an integer", kUnit,
                    __LINE__);
}

std::string Convert(const TSpec& specifier, const TFormatArg& arg, char separator) {
    switch (specifier.Type) {
    case 'd':
        return IntegerText(AsInteger(arg, 'd'), specifier.Precision, false, false);
    case 'u':
        return IntegerText(AsInteger(arg, 'u'), specifier.Precision, true, false);
    case 'x':
        return IntegerText(AsInteger(arg, 'x'), specifier.Precision, true, true);
    // Fixed output defaults to 2 decimals when no precision is given.
    case 'f':
        return FloatToFixed(AsDouble(arg, 'f'), specifier.Precision < 0 ? 2 : specifier.Precision,
                            separator);
    case 'e':
        return Scientific(AsDouble(arg, 'e'), specifier.Precision, separator);
    case 'g':
        return General(AsDouble(arg, 'g'), specifier.Precision, separator);
    // Both types print fixed with thousands groups and 2 default decimals; fixed text is made with
    // '.' so WithThousands can find the point, and non-finite values skip grouping.
    case 'n':
    case 'm': {
        const double value = AsDouble(arg, specifier.Type);
        if (!std::isfinite(value)) {
            return NonFiniteText(value);
        }
        return WithThousands(
            FloatToFixed(value, specifier.Precision < 0 ? 2 : specifier.Precision, '.'), separator);
    }
    case 's': {
        const auto* s = std::get_if<std::string>(&arg.Value());
        if (s == nullptr) {
            AssertionFailed("Format - argument for %s is not a text", kUnit, __LINE__);
        }
        // For text, precision is a maximum length: "%.3s" of "abcdef" gives "abc".
        if (specifier.Precision >= 0 && static_cast<std::size_t>(specifier.Precision) < s->size()) {
            return s->substr(0, static_cast<std::size_t>(specifier.Precision));
        }
        return *s;
    }
    default:
        AssertionFailed(std::string("Format - unknown type %") + specifier.Type, kUnit, __LINE__);
    }
}

// Advances pos past the digits and returns 0 when there are none; callers compare positions to
// tell "0" from no number.
int ReadNumber(std::string_view format, std::size_t& pos) {
    int value = 0;
    while (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
        value = value * 10 + (format[pos] - '0');
        ++pos;
    }
    return value;
}

} // namespace

// Decimals are clamped to 0..60. If the 512-byte buffer is too small, the value prints in general
// form with 15 digits.
std::string FloatToFixed(double value, int decimals, char decimalSeparator) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    char buffer[512];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed,
                                std::clamp(decimals, 0, 60));
    if (result.ec != std::errc()) {
        return General(value, 15, decimalSeparator);
    }
    std::string text(buffer, result.ptr);
    // "-0.00" reads as a sign error on a report; a value that rounds to zero prints unsigned.
    if (text[0] == '-' && text.find_first_not_of("-0.") == std::string::npos) {
        text.erase(0, 1);
    }
    return ReplacePoint(text, decimalSeparator);
}

// Shortest digits that read back to the same double.
std::string FloatToShortest(double value, char decimalSeparator) {
    if (!std::isfinite(value)) {
        return NonFiniteText(value);
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return ReplacePoint(std::string(buffer, result.ptr), decimalSeparator);
}

// Arguments are taken in order; "n:" moves the position, so "%1:s %s" uses arguments 1 and then 2.
// Width pads on the left, or on the right with '-': "%-6.2f" of 3.14159 gives "3.14  ". Extra
// arguments are ignored.
std::string FormatWith(char decimalSeparator, std::string_view format,
                       std::initializer_list<TFormatArg> args) {
    const std::vector<TFormatArg> list(args);
    std::string out;
    std::size_t next = 0;
    std::size_t pos = 0;
    while (pos < format.size()) {
        const char c = format[pos++];
        if (c != '%') {
            out += c;
            continue;
        }
        KYR5_ASSERT(pos < format.size(), "Format - format ends after %", kUnit);
        // "%%" prints a single percent sign and takes no argument.
        if (format[pos] == '%') {
            out += '%';
            ++pos;
            continue;
        }
        TSpec specifier;
        // Optional argument index "n:".
        std::size_t probe = pos;
        const int index = ReadNumber(format, probe);
        // Digits count as an index only when ':' follows; otherwise the probe is dropped and the
        // same digits are read again as the width, as in "%10d".
        if (probe > pos && probe < format.size() && format[probe] == ':') {
            next = static_cast<std::size_t>(index);
            pos = probe + 1;
        }
        if (pos < format.size() && format[pos] == '-') {
            specifier.LeftAlign = true;
            ++pos;
        }
        if (pos < format.size() && format[pos] >= '0' && format[pos] <= '9') {
            specifier.Width = ReadNumber(format, pos);
        }
        if (pos < format.size() && format[pos] == '.') {
            ++pos;
            specifier.Precision = ReadNumber(format, pos);
        }
        KYR5_ASSERT(pos < format.size(), "Format - format ends inside a specifier", kUnit);
        // pos was checked just above, so a specifier always ends with its type letter.
        specifier.Type = static_cast<char>(std::tolower(static_cast<unsigned char>(format[pos++])));
        KYR5_ASSERT(next < list.size(), "Format - too few arguments", kUnit);
        std::string text = Convert(specifier, list[next++], decimalSeparator);
        if (specifier.Width > static_cast<int>(text.size())) {
            const std::string pad(static_cast<std::size_t>(specifier.Width) - text.size(), ' ');
            text = specifier.LeftAlign ? text + pad : pad + text;
        }
        out += text;
    }
    return out;
}

// Uses the separator in force when called, so '.' while a TPointDecimalHold lives.
std::string FormatList(std::string_view format, std::initializer_list<TFormatArg> args) {
    return FormatWith(DecimalSeparator(), format, args);
}

// Trims blanks, drops a leading '+' (from_chars rejects it) and maps the separator to '.'. With
// ',' in force, "1,5" gives 1.5 and "1.5" gives nullopt. Trailing characters, empty text and
// out-of-range values also give nullopt.
std::optional<double> ParseFloat(std::string_view text, char decimalSeparator) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r' ||
                             text.back() == '\n')) {
        text.remove_suffix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::string copy(text);
    if (!copy.empty() && copy[0] == '+') {
        copy.erase(0, 1);
    }
    for (char& c : copy) {
        if (c == decimalSeparator) {
            c = '.';
        } else if (c == '.' && decimalSeparator != '.') {
            // A point is not the separator in force: reject rather than misread 1.234 as 1234.
            return std::nullopt;
        }
    }
    double value = 0.0;
    auto result = std::from_chars(copy.data(), copy.data() + copy.size(), value);
    if (result.ec != std::errc() || result.ptr != copy.data() + copy.size()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> StrToFloat(std::string_view text) {
    return ParseFloat(text, DecimalSeparator());
}

// Only spaces are trimmed in front, and a leading '+' is dropped. Text with other characters, and
// values outside int64, give nullopt.
std::optional<std::int64_t> ParseInt(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
    }
    std::int64_t value = 0;
    auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || result.ec != std::errc() || result.ptr != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

} // namespace kyr5
