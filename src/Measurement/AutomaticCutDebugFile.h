#pragma once

#include <filesystem>
#include <vector>

#include "Common/ParseResult.h"
#include "Measurement/MesControllerDBG.h"

namespace kyr5 {

// The service tools' file of an automatic recording: one "X;Y" line per sample, each value
// with the process-wide decimal separator and as many digits as it takes to read back the
// same double. Files of the earlier writer (two or six decimals, ',' or '.') still load.

// Writes the record's X and Y values; false when the file cannot be written.
bool SaveAutomaticCutDebugFile(const std::filesystem::path& Path, const TMesControllerDBG& Record);

// Reads a file into X and Y. On a fault both stay empty and the result names the line.
// Blank lines are skipped.
TParseResult LoadAutomaticCutDebugFile(const std::filesystem::path& Path, std::vector<double>& X,
                                       std::vector<double>& Y);

// What the Calculate tool draws after the automatic cut: the recording, the absolute
// differences of consecutive samples (one fewer than the samples), the cut indices and the
// two detection thresholds.
struct TAutomaticCutChart {
    std::vector<double> X, Y, AbsDiffY, AbsDiffX;
    std::vector<int> Cuts;
    double StartThreshold = 0, StopThreshold = 0;
};
TAutomaticCutChart AutomaticCutChartData(const TMesControllerDBG& Record);

} // namespace kyr5
