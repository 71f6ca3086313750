#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>

#include "Simulator/SimCommandTable.h"
#include "Simulator/SimUnitContext.h"

namespace kyr5 {

// The detector's calibration table: written with CalibrationTableWrite (start and parameters
// frames 255/255, one frame per point with frame id = column and device id = row, end frame
// 254/255), read back with CalibrationTableRead in the same layout, and applied to every
// position the detector reports (bilinear interpolation of the errors, subtracted).
class TSimCalibrationTable {
public:
    struct TTable {
        float Pitch = 0;
        int Points = 0; // per row and per column
        // Errors (X, Y) by (column, row) as numbered on the wire: row 0 is the lowest Y.
        std::map<std::pair<int, int>, std::pair<float, float>> Errors;
    };

    explicit TSimCalibrationTable(const TSimUnitContext& context);

    void Register(TSimCommandTable& table);
    const TTable& Active() const { return FActive; }
    int CompletedWrites() const { return FCompletedWrites; }
    // Corrects a position by the table (nothing while no table of two or more points per row
    // is held).
    void Correct(double& x, double& y) const;

    // The table in the calibration table file format (real positions = nominal + error).
    std::string ToTableFile(double scaleX, double scaleY) const;
    bool WriteTableFile(const std::filesystem::path& path, double scaleX, double scaleY) const;

private:
    void OnWrite(const TSTDFrame& frame);
    void OnRead(const TSTDFrame& frame);
    std::pair<float, float> ErrorAt(int column, int row) const;

    const TSimUnitContext& FContext;
    TTable FActive;
    TTable FIncoming;
    bool FReceiving = false;
    int FCompletedWrites = 0;
};

} // namespace kyr5
