#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

namespace kyr5 {

// One argument of Format: an integer, a floating-point value or a text.
class TFormatArg {
public:
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) TFormatArg(T value)
        : FValue(static_cast<std::int64_t>(value)) {}
    TFormatArg(double value) : FValue(value) {}
    TFormatArg(float value) : FValue(static_cast<double>(value)) {}
    TFormatArg(std::string_view value) : FValue(std::string(value)) {}
    TFormatArg(const std::string& value) : FValue(value) {}
    TFormatArg(const char* value) : FValue(std::string(value)) {}

    const std::variant<std::int64_t, double, std::string>& Value() const { return FValue; }

private:
    std::variant<std::int64_t, double, std::string> FValue;
};

// Formats like the classic Pascal Format: "%" [index ":"] ["-"] [width] ["." precision] type,
// with the types d, u, x, e, f, g, n, m, s and "%%". "%f" writes two decimals by default,
// "%.2d" pads with zeros to two digits, "%3.f" writes no decimals in a field of three.
// Floating-point output uses the given decimal separator and never the C locale.
// A type that does not match its argument, or a missing argument, is a programming error.
std::string FormatWith(char decimalSeparator, std::string_view format,
                       std::initializer_list<TFormatArg> args);

// Format with the process-wide decimal separator.
std::string FormatList(std::string_view format, std::initializer_list<TFormatArg> args);

template <typename... TArgs> std::string Format(std::string_view format, const TArgs&... args) {
    return FormatList(format, {TFormatArg(args)...});
}

// Fixed-point text with the given number of decimals and separator; no thousands separator.
std::string FloatToFixed(double value, int decimals, char decimalSeparator);
// Shortest text that reads back to exactly the same double, with the given separator.
std::string FloatToShortest(double value, char decimalSeparator);

// Parses a whole text as a number written with the given decimal separator (surrounding
// blanks allowed). No locale is consulted.
std::optional<double> ParseFloat(std::string_view text, char decimalSeparator);
// Parses with the process-wide separator.
std::optional<double> StrToFloat(std::string_view text);
std::optional<std::int64_t> ParseInt(std::string_view text);

} // namespace kyr5
