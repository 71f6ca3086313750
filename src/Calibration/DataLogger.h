#pragma once

#include <filesystem>
#include <fstream>
#include <mutex>

#include "Common/Point3D.h"

namespace kyr5 {

// The capture log: one line "X;Y;Z" per sample, assigned samples framed by "***ASSIGNED***"
// lines and invalid ones by "***INVALID***" lines, always with "." as decimal separator.
// Write errors are ignored; a log that cannot be opened is skipped. Thread-safe.
class TDataLogger {
public:
    static constexpr const char* kFileName = "CalibrationDataLogger.txt";

    // Creates or overwrites the file; false (and no logging) when it cannot be opened.
    bool init(const std::filesystem::path& FileName);
    void release();
    void saveAssignedPoint(const TPoint3D& Point);
    void saveUnasignedPoint(const TPoint3D& Point);
    void saveInvalidPoint(const TPoint3D& Point);

private:
    void Write(const char* marker, const TPoint3D& point);

    std::mutex FLock;
    std::ofstream FFile;
};

} // namespace kyr5
