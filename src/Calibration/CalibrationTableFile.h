#pragma once

#include <string>
#include <string_view>

#include "Device/Service/CalibrationData.h"

namespace kyr5 {

// The contents of a calibration table file: a version line "ver=2;", a parameter line
// "pitch;N;scaleX;scaleY;" and per grid row a line "***" followed by one "X;Y;Z" line per
// measured point. Numbers always use "." as decimal separator.
struct TCalibrationTable {
    static constexpr int kMaxPointsInRow = 254; // indices travel as frame ids 0 to 253

    int Version = 1;
    double Pitch = 0;
    int PointsInRow = 0;
    double ScaleX = 0; // version 1 files carry no scales: 0
    double ScaleY = 0;
    TCalibrationPointList Rows;
};

// Reads the text of a table file. A file that cannot be a table (no parameter line, numbers
// that do not parse, a point before the first row marker, more rows or points than the grid
// holds) answers false with the reason in error and leaves table unspecified.
bool ParseCalibrationTable(std::string_view text, TCalibrationTable& table, std::string& error);

// The text of a table file of version 2.
std::string CalibrationTableText(const TCalibrationPointList& rows, double pitch, int pointsInRow,
                                 double scaleX, double scaleY);

} // namespace kyr5
