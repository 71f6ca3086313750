#pragma once

#include <optional>
#include <vector>

#include "CNC/GCodeTemplate.h"

namespace kyr5 {

class TMeasurementConfig;

// Programs for Haas milling controllers (files "*.txt"): the Fanuc templates with metric
// mode G21 and a few lines of their own.
class THassGCodeGeneratorUnit {
public:
    static std::optional<TGCodeLines> generateGCode(const TMeasurementConfig& necesseryData);
    static std::optional<TGCodeLines>
    generateGCode(const std::vector<TMeasurementConfig>& necesseryData);

    static const TGCodeDialect& Dialect();
};

} // namespace kyr5
