#pragma once

#include <optional>
#include <vector>

#include "CNC/GCodeTemplate.h"

namespace kyr5 {

class TMeasurementConfig;

// Main programs for Siemens controllers (files "*.arc"): a "%MPF 1000" header, dwell with
// "G4 F" in seconds, the spindle speed as an assignment, and block numbers.
class TSiemensGCodeGenerator {
public:
    static std::optional<TGCodeLines> generateGCode(const TMeasurementConfig& necesseryData);
    static std::optional<TGCodeLines>
    generateGCode(const std::vector<TMeasurementConfig>& necesseryData);

    // Every line but the first becomes "N<5i+5> <line>", i being its 0-based index: N10, N15...
    static void addLineNumbers(TGCodeLines& lines);

    static const TGCodeDialect& Dialect();
};

} // namespace kyr5
