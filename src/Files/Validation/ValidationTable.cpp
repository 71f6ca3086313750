/*
 * Formats validation cases as text. std::to_chars does not read the locale, so every number keeps
 * '.'. ValidationRow builds the six cells of one case. ValidationTableText measures every cell,
 * the header included, pads the columns to the widest cell and ends with the count of passed
 * cases.
 */
#include "Files/Validation/ValidationTable.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace kyr5 {

namespace {

// Precision is 15 in general form or 2 in scientific form, which fits in 64 bytes. The text runs
// up to result.ptr, because to_chars writes no terminator.
std::string ToChars(double Value, std::chars_format Form, int Precision) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, Value, Form, Precision);
    return std::string(buffer, result.ptr);
}

// Cells of the header and the text width of a cell (UTF-8 code points).
const std::vector<std::string> kHeader = {"Case",       "Expected",  "Obtained",
                                          "Difference", "Tolerance", "Result"};

// Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), so "é", stored as two bytes,
// takes one column.
std::size_t Width(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

} // namespace

std::string ValidationValueText(double Value) {
    if (std::isnan(Value))
        return "no result";
    return ToChars(Value, std::chars_format::general, 15);
}

// From 0.01 up to 1e6 the form is general with three significant digits, so 0.25 gives "0.25".
// Anything else gets exponent form with two decimals, so 1e-12 gives "1.00e-12".
std::string ValidationDifferenceText(double Value) {
    if (std::isnan(Value))
        return "-";
    if (Value == 0.0)
        return "0";
    if (std::isinf(Value))
        return "inf";
    if (std::fabs(Value) >= 0.01 && std::fabs(Value) < 1e6)
        return ToChars(Value, std::chars_format::general, 3);
    return ToChars(Value, std::chars_format::scientific, 2);
}

const char* ValidationResultText(bool Pass) {
    return Pass ? "PASS" : "FAIL";
}

std::vector<std::string> ValidationRow(const TValidationCase& Case) {
    return {Case.Name,
            ValidationValueText(Case.Expected),
            ValidationValueText(Case.Obtained),
            ValidationDifferenceText(Case.Difference),
            ValidationDifferenceText(Case.Tolerance),
            ValidationResultText(Case.Pass)};
}

// The last column gets no trailing padding, so lines do not end in blanks. Two spaces separate the
// columns, and every line, the count included, ends with a newline.
std::string ValidationTableText(const TValidationCases& Cases) {
    std::vector<std::vector<std::string>> rows = {kHeader};
    std::size_t passed = 0;
    for (const TValidationCase& c : Cases) {
        rows.push_back(ValidationRow(c));
        passed += c.Pass ? 1 : 0;
    }
    std::vector<std::size_t> widths(kHeader.size(), 0);
    for (const auto& row : rows)
        for (std::size_t i = 0; i < row.size(); ++i)
            widths[i] = std::max(widths[i], Width(row[i]));
    std::string text;
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t i = 0; i < row.size(); ++i) {
            const std::string pad(widths[i] - Width(row[i]), ' ');
            // The case names left, the numbers right-aligned, the result last.
            if (i == 0 || i + 1 == row.size())
                line += row[i] + (i + 1 == row.size() ? "" : pad);
            else
                line += pad + row[i];
            if (i + 1 < row.size())
                line += "  ";
        }
        text += line + "\n";
    }
    text += std::to_string(passed) + " of " + std::to_string(Cases.size()) + " cases passed\n";
    return text;
}

} // namespace kyr5
