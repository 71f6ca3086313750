#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

#include "Common/ParseResult.h"
#include "Common/Subject.h"
#include "Records/MemoryStream.h"
#include "Records/SeriesDataOwner.h"

namespace kyr5 {

// Saves, exports, loads and imports the series of a series-based measurement controller:
// measurement files (".kyr1", ".kyr4"), semicolon-separated tables (".csv") and plain text
// point files (".txt"). Main thread only. No operation lets an exception escape.
class TImportExportDataController : public TSubject {
public:
    TImportExportDataController() = default;

    // ".csv" (exactly, lower case) exports the table, any other name writes the
    // measurement file. True when the file was written.
    bool saveToFile(const std::filesystem::path& path, TSeriesDataOwner& Controller);
    bool saveToXML(const std::filesystem::path& path, TSeriesDataOwner& Controller);
    bool exportToMatLab(const TSeriesDataList& SeriesList, const std::filesystem::path& path);
    // The measurement file saveToXML writes for path, in memory.
    TMemoryStream MeasurementFileBytes(const std::filesystem::path& path,
                                       TSeriesDataOwner& Controller);

    // ".txt" (exactly) imports a text point file and notifies the controller's observers,
    // also after an error; any other name loads a measurement file. False when nothing
    // could be read.
    bool loadFromFileAndEvaluateData(const std::filesystem::path& path,
                                     TSeriesDataOwner& Controller);
    // Loads a measurement file; true when it held at least one series. Each series is
    // evaluated and announced as it is read.
    bool LoadFromXML(const std::filesystem::path& path, TSeriesDataOwner& Controller);
    // The same for the bytes of a file named path (FileData is consumed).
    bool LoadFromXML(TMemoryStream& FileData, const std::filesystem::path& path,
                     TSeriesDataOwner& Controller);
    // Imports a text point file (see ImportTextPoints); the result names the first malformed
    // line, or says the file cannot be read. Series read before a bad line stay in the
    // controller.
    TParseResult loadFromTxt(const std::filesystem::path& path, TSeriesDataOwner& Controller,
                             bool doEvaluation);

    // A 32-bit byte count and the UTF-16 code units of the text (little endian).
    static void writeString(TMemoryStream& FileStream, const std::string& value);
    static std::string readString(TMemoryStream& FileStream);

    std::int32_t FFileVersion = 3;
    std::string FFileSoftwareVersion;
};

} // namespace kyr5
