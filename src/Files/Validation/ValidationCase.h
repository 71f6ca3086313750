#pragma once

#include <string>
#include <vector>

namespace kyr5 {

// One checked value of the validation: what the reference data say, what the evaluation
// code gave, their difference and the tolerance the difference must stay within. A case
// whose evaluation gave no result has a NaN Obtained and fails.
struct TValidationCase {
    std::string Group; // "Line", "Circle", "Minimum zone", "Files"
    std::string Name;
    double Expected = 0.0;
    double Obtained = 0.0;
    double Difference = 0.0; // |Obtained - Expected|
    double Tolerance = 0.0;
    bool Pass = false;
};

using TValidationCases = std::vector<TValidationCase>;

// True when there is at least one case and every case passed.
bool AllPassed(const TValidationCases& Cases);

} // namespace kyr5
