#pragma once

#include <filesystem>

#include "Records/MeasurementConfig.h"
#include "Records/MeasurementData.h"

namespace kyr5 {

// Reading and writing the measurement of the straightness and squareness workflows: one
// profile (TMeasurementData) and its configuration, in the measurement file format or, for
// a ".csv" name, as a table.
namespace ImportData {
// Reads the information and configuration, then appends the points of every series of the
// file to measurementData.Serie; nothing is evaluated. True when the file held at least one
// series; on failure whatever was read so far stays.
bool Execute(const std::filesystem::path& path, TMeasurementConfig& measurementConfig,
             TMeasurementData& measurementData);
} // namespace ImportData

namespace ExportData {
// Writes a measurement file with the single series (Roll, Serie), or for a name ending
// exactly in ".csv" the table "Serie_0_X;Serie_0_Y;Serie_0_Z;" with one "%.5f;%.5f;%.5f;"
// line per point. True when the file was written.
bool Execute(const std::filesystem::path& path, const TMeasurementConfig& measurementConfig,
             TMeasurementData& measurementData);
bool exportToMatlab(const TMeasurementData& measurementData, const std::filesystem::path& path);
} // namespace ExportData

} // namespace kyr5
