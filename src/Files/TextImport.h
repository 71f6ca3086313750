#pragma once

#include <string_view>

#include "Common/ParseResult.h"
#include "Records/SeriesDataOwner.h"

namespace kyr5 {

// Imports a text point file's content into Controller. Lines are split at single spaces;
// empty lines are skipped; "***" starts a new series; any other line is a point
// "p x y" (decimal point) that becomes (x, y, 1000 p). A point before the first "***"
// ends the import without evaluation. With doEvaluation every series is evaluated at the
// end. A point line with fewer than three fields or a field that is not a number ends the
// import with that line as the fault; the series read so far stay.
TParseResult ImportTextPoints(std::string_view Content, TSeriesDataOwner& Controller,
                              bool doEvaluation);

} // namespace kyr5
