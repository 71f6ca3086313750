#pragma once

#include <vector>

#include "CNC/CNCControllerType.h"
#include "CNC/GCodeTemplate.h"

namespace kyr5 {

class TMeasurementConfig;

// Generates the part program of a measurement set-up for a controller family and keeps it.
//
// Input contract: each configuration holds its measurement's main units, as its controller
// holds them: positions in millimetres for axial, straightness and squareness set-ups, in
// micrometres for a circular set-up (the circular program converts them to millimetres);
// feed rates in mm/min. Every program moves the machine in millimetres.
class TGCodeGeneratorControllerREF {
public:
    // Clears the program, then generates it with the generator of the controller type
    // (_ct_none generates nothing). A set-up without a template leaves the program empty.
    // Raises EGCodeGenerator, with the program left empty, when the set-up holds a value the
    // program cannot be written with.
    void GenerateGcode(TCNCControllerType controllerType, const TMeasurementConfig& necesseryData);
    // The squareness program of two configurations.
    void GenerateGcode(TCNCControllerType controllerType,
                       const std::vector<TMeasurementConfig>& necesseryData);

    const TGCodeLines& GCode() const { return FGCode; }

private:
    TGCodeLines FGCode;
};

} // namespace kyr5
