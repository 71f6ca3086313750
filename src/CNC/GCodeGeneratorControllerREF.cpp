/*
 * Sends generation to the generator of the chosen controller family and keeps the resulting lines.
 * One template helper serves both the single-configuration and the two-configuration overloads,
 * because each family generator offers matching generateGCode overloads.
 */
#include "CNC/GCodeGeneratorControllerREF.h"

#include <optional>

#include "CNC/FanucGCodeGeneratorUnit.h"
#include "CNC/HassGCodeGeneratorUnit.h"
#include "CNC/LatheHassGCodeGeneratorUnit.h"
#include "CNC/SiemensGCodeGenerator.h"

namespace kyr5 {

namespace {

template <typename TInput>
std::optional<TGCodeLines> Generate(TCNCControllerType controllerType, const TInput& input) {
    switch (controllerType) {
    case _ct_siemens:
        return TSiemensGCodeGenerator::generateGCode(input);
    case _ct_fanuc:
        return TFanucGCodeGeneratorUnit::generateGCode(input);
    case _ct_hass:
        return THassGCodeGeneratorUnit::generateGCode(input);
    case _ct_hass_lathe:
        return TLatheHassGCodeGeneratorUnit::generateGCode(input);
    // _ct_none, and any type not listed, yields nullopt, which leaves the program empty.
    default:
        return std::nullopt;
    }
}

} // namespace

void TGCodeGeneratorControllerREF::GenerateGcode(TCNCControllerType controllerType,
                                                 const TMeasurementConfig& necesseryData) {
    // Clearing before generating means both a nullopt and an exception leave an empty program
    // rather than the previous one.
    FGCode.clear();
    if (auto lines = Generate(controllerType, necesseryData)) {
        FGCode = std::move(*lines);
    }
}

void TGCodeGeneratorControllerREF::GenerateGcode(
    TCNCControllerType controllerType, const std::vector<TMeasurementConfig>& necesseryData) {
    FGCode.clear();
    if (auto lines = Generate(controllerType, necesseryData)) {
        FGCode = std::move(*lines);
    }
}

} // namespace kyr5
