#pragma once

#include <stdexcept>
#include <string_view>

#include "Records/SeriesDataOwner.h"

namespace kyr5 {

// A line of a text point file that is not a point.
class ETextImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Imports a text point file's content into Controller. Lines are split at single spaces;
// empty lines are skipped; "***" starts a new series; any other line is a point
// "p x y" (decimal point) that becomes (x, y, 1000 p). A point before the first "***"
// ends the import without evaluation. With doEvaluation every series is evaluated at the
// end. A point line with fewer than three fields or a field that is not a number raises
// ETextImportError; the series read so far stay.
void ImportTextPoints(std::string_view Content, TSeriesDataOwner& Controller, bool doEvaluation);

} // namespace kyr5
