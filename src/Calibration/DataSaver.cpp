/*
 * Saves a calibration table by writing its text to "<name>.part" and renaming that file over the
 * target. Any failure removes the partial file and returns false.
 */
#include "Calibration/DataSaver.h"

#include <fstream>
#include <system_error>

#include "Calibration/CalibrationTableFile.h"

namespace kyr5 {

bool TDataSaver::saveToFile(const TCalibrationPointList& PointList, double pitch,
                            int numOfPointsInRow, double scaleX, double scaleY) const {
    // No file chosen, because init was never called or release cleared it: nothing is written.
    if (FFileName.empty())
        return false;
    const std::string text =
        CalibrationTableText(PointList, pitch, numOfPointsInRow, scaleX, scaleY);
    std::filesystem::path temporary = FFileName;
    temporary += ".part";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        file << text;
        // Closing before the check makes a failed final flush show in the stream state.
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(temporary, ignored);
            return false;
        }
    }
    std::error_code error;
    // The rename replaces an existing table only once the whole text is on disk.
    std::filesystem::rename(temporary, FFileName, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        return false;
    }
    return true;
}

} // namespace kyr5
