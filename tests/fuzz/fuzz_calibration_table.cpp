// Arbitrary bytes as a calibration table file: the reader either refuses the file or keeps a
// grid that fits its declared size with finite coordinates; such a grid written out again
// reads back with the same shape, and its errors can be computed.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Calibration/CalibrationTableFile.h"

namespace {

bool FitsTheGrid(const kyr5::TCalibrationTable& table) {
    if (table.PointsInRow < 1 || table.PointsInRow > kyr5::TCalibrationTable::kMaxPointsInRow ||
        static_cast<int>(table.Rows.size()) > table.PointsInRow || !std::isfinite(table.Pitch))
        return false;
    for (const kyr5::TCalibrationRow& row : table.Rows) {
        if (static_cast<int>(row.size()) > table.PointsInRow)
            return false;
        for (const kyr5::TPoint3D& p : row)
            if (!std::isfinite(p.X) || !std::isfinite(p.Y) || !std::isfinite(p.Z))
                return false;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kyr5::TCalibrationTable table;
    std::string error;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (!kyr5::ParseCalibrationTable(text, table, error)) {
        if (error.empty())
            std::abort();
        return 0;
    }
    if (!FitsTheGrid(table))
        std::abort();
    kyr5::TCalibrationData grid;
    grid.SetNumberOfPointsInRow(table.PointsInRow);
    grid.FPitch = table.Pitch;
    grid.FPointList = table.Rows;
    grid.evaluateError();
    if (grid.FErrorPointList.size() < table.Rows.size())
        std::abort();
    const std::string again = kyr5::CalibrationTableText(table.Rows, table.Pitch, table.PointsInRow,
                                                         table.ScaleX, table.ScaleY);
    kyr5::TCalibrationTable reread;
    if (!kyr5::ParseCalibrationTable(again, reread, error) || reread.Version != 2 ||
        reread.PointsInRow != table.PointsInRow || reread.Rows.size() != table.Rows.size())
        std::abort();
    for (std::size_t i = 0; i < table.Rows.size(); ++i)
        if (reread.Rows[i].size() != table.Rows[i].size())
            std::abort();
    return 0;
}
