#pragma once

#include <optional>
#include <vector>

#include "CNC/GCodeTemplate.h"

namespace kyr5 {

class TMeasurementConfig;

// Part programs for Fanuc-type controllers (files "*.NC"). The reference family member:
// the Haas generators are its templates with a few lines changed.
class TFanucGCodeGeneratorUnit {
public:
    // The program for the configuration, or nothing when no template fits it.
    static std::optional<TGCodeLines> generateGCode(const TMeasurementConfig& necesseryData);
    // The squareness program of two configurations (first axis, second axis).
    static std::optional<TGCodeLines>
    generateGCode(const std::vector<TMeasurementConfig>& necesseryData);

    static const TGCodeDialect& Dialect();
};

} // namespace kyr5
