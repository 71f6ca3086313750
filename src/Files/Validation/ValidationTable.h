#pragma once

#include <string>
#include <vector>

#include "Files/Validation/ValidationCase.h"

namespace kyr5 {

// The texts of the validation table, the same in the command line, the settings window and
// the report. Numbers always with '.', whatever the locale.

// An expected or obtained value: 15 significant digits; "no result" for NaN.
std::string ValidationValueText(double Value);
// A difference or tolerance: 3 significant digits in exponent form ("2.22e-16"); 0 as "0".
std::string ValidationDifferenceText(double Value);
const char* ValidationResultText(bool Pass);

// One row of cells: case, expected, obtained, difference, tolerance, PASS/FAIL.
std::vector<std::string> ValidationRow(const TValidationCase& Case);

// The whole table as plain text with aligned columns and a header line, and a last line
// "N of M cases passed".
std::string ValidationTableText(const TValidationCases& Cases);

} // namespace kyr5
