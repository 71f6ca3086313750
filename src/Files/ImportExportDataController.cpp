/*
 * Moves the series of a series-based measurement controller between memory and files. A
 * measurement file joins a document stream and a series section (the count, then each series' own
 * stream) through MeasurementContainer and is written atomically. Loading splits the file the same
 * way and adds, evaluates and announces the series one at a time. Tables go out as
 * semicolon-separated text, and text point files come in through ImportTextPoints. Errors end as a
 * false or fault result with a log entry.
 */
#include "Files/ImportExportDataController.h"

#include <algorithm>
#include <exception>
#include <spdlog/spdlog.h>

#include "Common/Format.h"
#include "Common/Log.h"
#include "Files/MeasurementDocument.h"
#include "Files/TextImport.h"
#include "Lang/TextEncoding.h"
#include "Records/FileIO.h"

namespace kyr5 {

namespace {

// Points are held in millimetres: the shortest text that reads back exactly keeps every
// digit a measurement carries.
void AppendPoint(std::string& Line, const TDPoint3D& Point) {
    // The '.' argument gives a dot as the decimal separator whatever the user's settings.
    Line += FloatToShortest(Point.X, '.');
    Line += ';';
    Line += FloatToShortest(Point.Y, '.');
    Line += ';';
    Line += FloatToShortest(Point.Z, '.');
}

std::string CsvTable(const TSeriesDataList& SeriesList) {
    std::string Text;
    std::size_t Rows = 0;
    for (std::size_t i = 0; i < SeriesList.size(); ++i) {
        const int Index = static_cast<int>(i);
        Text += FormatWith('.', "Serie_%d_X;Serie_%d_Y;Serie_%d_Z;", {Index, Index, Index});
        // The table gets as many rows as the longest series has points.
        Rows = std::max(Rows, SeriesList[i]->PointListXYZRaw().size());
    }
    Text += "\r\n";
    for (std::size_t Row = 0; Row < Rows; ++Row) {
        for (const auto& Series : SeriesList) {
            const TPointList& Points = Series->PointListXYZRaw();
            if (Row < Points.size())
                AppendPoint(Text, Points[Row]);
            else
                Text += ";;";
            Text += ';';
        }
        Text += "\r\n";
    }
    return Text;
}

} // namespace

bool TImportExportDataController::saveToFile(const std::filesystem::path& path,
                                             TSeriesDataOwner& Controller) {
    try {
        // The extension is compared exactly, so "data.CSV" is written as a measurement file.
        if (path.extension() == ".csv")
            return exportToMatLab(Controller.SeriesData(), path);
        return saveToXML(path, Controller);
    } catch (const std::exception& Error) {
        Log().warn("Saving {} failed: {}", path.string(), Error.what());
        return false;
    }
}

bool TImportExportDataController::saveToXML(const std::filesystem::path& path,
                                            TSeriesDataOwner& Controller) {
    const TMemoryStream Bytes = MeasurementFileBytes(path, Controller);
    return WriteFileAtomically(path, Bytes.Bytes());
}

TMemoryStream TImportExportDataController::MeasurementFileBytes(const std::filesystem::path& path,
                                                                TSeriesDataOwner& Controller) {
    TMemoryStream Document =
        MeasurementDocument(Controller.MeasurementInfo(), Controller.MeasurementConfig(), path);
    TMemoryStream SeriesSection;
    const TSeriesDataList& SeriesList = Controller.SeriesData();
    // The count leads the section because LoadFromXML reads it before the series.
    SeriesSection.WriteInt32(static_cast<std::int32_t>(SeriesList.size()));
    for (const auto& Series : SeriesList)
        Series->saveToStream(SeriesSection);
    return MeasurementContainer(Document, SeriesSection);
}

bool TImportExportDataController::exportToMatLab(const TSeriesDataList& SeriesList,
                                                 const std::filesystem::path& path) {
    const std::string Text = CsvTable(SeriesList);
    // The text is written as its bytes, with no encoding step.
    return WriteFileAtomically(path,
                               {reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size()});
}

bool TImportExportDataController::loadFromFileAndEvaluateData(const std::filesystem::path& path,
                                                              TSeriesDataOwner& Controller) {
    if (path.extension() == ".txt") {
        TParseResult Result;
        try {
            Result = loadFromTxt(path, Controller, true);
        } catch (const std::exception& Error) { // evaluating the imported series
            Result = TParseResult::Fault(0, Error.what());
        }
        if (!Result)
            Log().warn("Importing {} failed: {}", path.string(), Result.Message());
        // Observers are told on every path, so a view also shows the series imported before a bad
        // line.
        Controller.NotifyDataObservers();
        return Result.Ok();
    }
    try {
        return LoadFromXML(path, Controller);
    } catch (const std::exception& Error) {
        Log().warn("Loading {} failed: {}", path.string(), Error.what());
        return false;
    }
}

bool TImportExportDataController::LoadFromXML(const std::filesystem::path& path,
                                              TSeriesDataOwner& Controller) {
    auto Bytes = ReadWholeFile(path);
    // An unreadable file gives false with no log entry here.
    if (!Bytes)
        return false;
    TMemoryStream FileData(std::move(*Bytes));
    return LoadFromXML(FileData, path, Controller);
}

bool TImportExportDataController::LoadFromXML(TMemoryStream& FileData,
                                              const std::filesystem::path& path,
                                              TSeriesDataOwner& Controller) {
    TMemoryStream Document;
    TMemoryStream SeriesSection;
    // The document is read before any series, so a file whose document is rejected adds no series.
    if (!LoadMeasurementContainer(FileData, Document, SeriesSection))
        return false;
    if (!ReadMeasurementDocument(Document, Controller.MeasurementInfo(),
                                 Controller.MeasurementConfig(), path))
        return false;
    std::int32_t Count = 0;
    try {
        Count = SeriesSection.ReadInt32();
        for (std::int32_t i = 0; i < Count; ++i) {
            // Each series is evaluated and announced before the next is read, so a read error
            // later leaves the earlier ones evaluated.
            Controller.AddSeries().loadFromStream(SeriesSection, true);
            Controller.evaluateDataForLastSeries();
            Controller.NotifyDataObservers();
        }
    } catch (const EReadError&) {
        // A short section ends the series; what was read stays.
    }
    // The result follows the stored count rather than the series read: a positive count gives true
    // even when the section ends inside the first series.
    return Count > 0;
}

TParseResult TImportExportDataController::loadFromTxt(const std::filesystem::path& path,
                                                      TSeriesDataOwner& Controller,
                                                      bool doEvaluation) {
    const auto Bytes = ReadWholeFile(path);
    if (!Bytes)
        return TParseResult::Fault(0, "cannot be read");
    return ImportTextPoints({reinterpret_cast<const char*>(Bytes->data()), Bytes->size()},
                            Controller, doEvaluation);
}

void TImportExportDataController::writeString(TMemoryStream& FileStream, const std::string& value) {
    const std::string Bytes = EncodeUtf16Le(value, false);
    // The count is in bytes, two per UTF-16 code unit: "abc" is stored as 6 followed by six bytes.
    FileStream.WriteUInt32(static_cast<std::uint32_t>(Bytes.size()));
    FileStream.Write({reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size()});
}

std::string TImportExportDataController::readString(TMemoryStream& FileStream) {
    const std::uint32_t ByteCount = FileStream.ReadUInt32();
    // Comparing Position with Size first keeps the unsigned subtraction from wrapping. A count
    // larger than what remains, for example 8 with 4 bytes left, then throws before any buffer is
    // allocated.
    if (FileStream.Position() > FileStream.Size() ||
        FileStream.Size() - FileStream.Position() < ByteCount)
        throw EReadError("Stream read error");
    std::vector<std::uint8_t> Raw(ByteCount);
    FileStream.ReadBuffer(Raw);
    return DecodeUtf16Le({reinterpret_cast<const char*>(Raw.data()), Raw.size()});
}

} // namespace kyr5
