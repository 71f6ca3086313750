#pragma once

#include <optional>
#include <string>
#include <vector>

#include "CNC/GCodeTemplate.h"

namespace kyr5 {

class TMeasurementConfig;

// Programs for Haas lathe controllers (files "*.txt"). A lathe moves absolutely with the
// axis letters X, Y, Z and incrementally with U, V, W, and feeds per minute with G98.
// There is no circular program for a lathe.
class TLatheHassGCodeGeneratorUnit {
public:
    static std::optional<TGCodeLines> generateGCode(const TMeasurementConfig& necesseryData);
    static std::optional<TGCodeLines>
    generateGCode(const std::vector<TMeasurementConfig>& necesseryData);

    // "x"/"X" -> "U", "y" -> "V", "z" -> "W"; any other label lower-cased.
    static std::string incrementalAxisLetter(const std::string& axisLabel);

    static const TGCodeDialect& Dialect();
};

} // namespace kyr5
