#pragma once

#include <string>
#include <vector>

#include "Records/MeasurementConfig.h"

namespace kyr5 {

class TSquareness;

// The squareness screen's CNC set-up: turns the two travels of the set-up page into the
// controller's two configurations (reference axis, then secondary axis) and opens the CNC
// program window with them. Positions are kept in millimetres, the feed in mm/min.
class TSquarenessAllFrameGCodeGenerator {
public:
    explicit TSquarenessAllFrameGCodeGenerator(TSquareness& parent);

    // Reads the set-up page into both configurations.
    void updateConfig();
    // updateConfig, the travel of each, then hands both to the controller; its answer.
    bool apply();
    // apply, then the CNC program window with both configurations, modally.
    void showGCodes();

    // "X", "Y" or "Z" for a combo item; any other item is a programming error.
    static std::string axisLetter(int itemIndex);

    TSquareness& FParent;
    std::vector<TMeasurementConfig> MeasurementConfigs;
};

} // namespace kyr5
