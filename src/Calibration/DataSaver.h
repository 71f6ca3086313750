#pragma once

#include <filesystem>

#include "Device/Service/CalibrationData.h"

namespace kyr5 {

// Writes a calibration table file. The text goes to a temporary file beside the target,
// which then replaces the target, so a failed write never destroys an existing table.
class TDataSaver {
public:
    void init(const std::filesystem::path& FileName) { FFileName = FileName; }
    void release() { FFileName.clear(); }
    // False when the file could not be written completely.
    bool saveToFile(const TCalibrationPointList& PointList, double pitch, int numOfPointsInRow,
                    double scaleX, double scaleY) const;

private:
    std::filesystem::path FFileName;
};

} // namespace kyr5
