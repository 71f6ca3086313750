/*
 * Writes the capture log under one lock, so samples from several threads never interleave within a
 * line. init opens the file, truncating it, and release closes it. Each save call formats one
 * sample, and some calls frame it with marker lines.
 */
#include "Calibration/DataLogger.h"

#include "Common/Format.h"

namespace kyr5 {

bool TDataLogger::init(const std::filesystem::path& FileName) {
    std::lock_guard lock(FLock);
    if (FFile.is_open())
        FFile.close();
    FFile.open(FileName, std::ios::binary | std::ios::trunc);
    // A failed open leaves no stream open, so every later Write returns at once and nothing is
    // logged.
    if (!FFile) {
        FFile.close();
        return false;
    }
    return true;
}

void TDataLogger::release() {
    std::lock_guard lock(FLock);
    if (FFile.is_open())
        FFile.close();
}

void TDataLogger::Write(const char* marker, const TPoint3D& point) {
    std::lock_guard lock(FLock);
    if (!FFile.is_open())
        return;
    // Three decimals with '.' whatever the locale; for example (1, 2.5, -3) becomes
    // "1.000;2.500;-3.000".
    const std::string line = FormatWith('.', "%.3f;%.3f;%.3f", {point.X, point.Y, point.Z});
    if (marker != nullptr)
        FFile << marker << '\n' << line << '\n' << marker << '\n';
    else
        FFile << line << '\n';
    FFile.clear(); // write errors are ignored; later lines are still tried
}

void TDataLogger::saveAssignedPoint(const TPoint3D& Point) {
    Write("***ASSIGNED***", Point);
}

void TDataLogger::saveUnasignedPoint(const TPoint3D& Point) {
    Write(nullptr, Point);
}

void TDataLogger::saveInvalidPoint(const TPoint3D& Point) {
    Write("***INVALID***", Point);
}

} // namespace kyr5
