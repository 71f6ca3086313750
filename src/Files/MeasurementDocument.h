#pragma once

#include <filesystem>
#include <optional>

#include "Records/MeasurementConfig.h"
#include "Records/MeasurementInfo.h"
#include "Records/MemoryStream.h"

namespace kyr5 {

// The two sections of a measurement file: section 0 the XML document with "FileInfo" and
// "MeasurementParameters", section 1 the series count and the binary series blocks.

inline constexpr const char* kSoftwareVersion = "2021.10.1";

// Section 0 for a file saved at path: sets the information record's file name to the name
// part of path, then writes the document.
TMemoryStream MeasurementDocument(TMeasurementInfo& Info, const TMeasurementConfig& Config,
                                  const std::filesystem::path& path);
// The container of the two sections.
TMemoryStream MeasurementContainer(TMemoryStream& Document, TMemoryStream& SeriesSection);
// Unpacks container bytes (consumed) into the two sections; false when they are damaged.
bool LoadMeasurementContainer(TMemoryStream& FileData, TMemoryStream& Document,
                              TMemoryStream& SeriesSection);
// Reads "MeasurementParameters" of section 0 into Info and Config and sets the file name;
// false when the section holds no "File" document.
bool ReadMeasurementDocument(const TMemoryStream& Document, TMeasurementInfo& Info,
                             TMeasurementConfig& Config, const std::filesystem::path& path);

// The measurement type a measurement file declares; none when the file cannot be read or
// is not a measurement file.
std::optional<TMeasurementType> MeasurementTypeOfFile(const std::filesystem::path& path);

} // namespace kyr5
