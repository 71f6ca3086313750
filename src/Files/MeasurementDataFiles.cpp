/*
 * Reads and writes the point series of a TMeasurementData in the measurement file layout, and
 * exports it as a semicolon-separated table. The file is the same container of a document and a
 * series section as for series controllers. Here the section holds a count, then for each series a
 * roll, a point count and X, Y, Z doubles. Import appends the points of every series to one list
 * under the data's lock; export writes one series from a snapshot.
 */
#include "Files/MeasurementDataFiles.h"

#include <spdlog/spdlog.h>

#include "Common/Format.h"
#include "Common/Log.h"
#include "Files/MeasurementDocument.h"
#include "Records/FileIO.h"

namespace kyr5 {

namespace ImportData {

bool Execute(const std::filesystem::path& path, TMeasurementConfig& measurementConfig,
             TMeasurementData& measurementData) {
    auto Bytes = ReadWholeFile(path);
    if (!Bytes)
        return false;
    TMemoryStream FileData(std::move(*Bytes));
    TMemoryStream Document;
    TMemoryStream SeriesSection;
    if (!LoadMeasurementContainer(FileData, Document, SeriesSection) ||
        !ReadMeasurementDocument(Document, measurementData.measurementInfo(), measurementConfig,
                                 path))
        return false;
    std::int32_t Count = 0;
    try {
        Count = SeriesSection.ReadInt32();
        // The lock is held while points are appended and is released when the try block is left,
        // also by an exception.
        const auto Guard = measurementData.Lock();
        for (std::int32_t i = 0; i < Count; ++i) {
            SeriesSection.ReadDouble(); // the roll of the series is not taken
            const std::int32_t Points = SeriesSection.ReadInt32();
            for (std::int32_t p = 0; p < Points; ++p) {
                const double X = SeriesSection.ReadDouble();
                const double Y = SeriesSection.ReadDouble();
                const double Z = SeriesSection.ReadDouble();
                // Points are appended to what Serie already holds, and series after the first
                // continue the same list.
                measurementData.Serie.emplace_back(X, Y, Z);
            }
        }
    } catch (const EReadError&) {
        Log().warn("{}: the point data end early", path.string());
    }
    // A positive stored count gives true even when the points end early.
    return Count > 0;
}

} // namespace ImportData

namespace ExportData {

bool Execute(const std::filesystem::path& path, const TMeasurementConfig& measurementConfig,
             TMeasurementData& measurementData) {
    if (path.extension() == ".csv")
        return exportToMatlab(measurementData, path);
    try {
        TMemoryStream Document =
            MeasurementDocument(measurementData.measurementInfo(), measurementConfig, path);
        TMemoryStream SeriesSection;
        // Always exactly one series, whose roll is the data's Roll.
        SeriesSection.WriteInt32(1);
        SeriesSection.WriteDouble(measurementData.Roll);
        // The snapshot is a copy, so the point count written matches the points written after it.
        const std::vector<TDPoint3D> Points = measurementData.SerieSnapshot();
        SeriesSection.WriteInt32(static_cast<std::int32_t>(Points.size()));
        for (const TDPoint3D& Point : Points) {
            SeriesSection.WriteDouble(Point.X);
            SeriesSection.WriteDouble(Point.Y);
            SeriesSection.WriteDouble(Point.Z);
        }
        return WriteFileAtomically(path, MeasurementContainer(Document, SeriesSection).Bytes());
    } catch (const std::exception& Error) {
        Log().warn("Saving {} failed: {}", path.string(), Error.what());
        return false;
    }
}

bool exportToMatlab(const TMeasurementData& measurementData, const std::filesystem::path& path) {
    std::string Text = "Serie_0_X;Serie_0_Y;Serie_0_Z;\r\n";
    for (const TDPoint3D& Point : measurementData.SerieSnapshot())
        Text += FormatWith('.', "%.5f;%.5f;%.5f;\r\n", {Point.X, Point.Y, Point.Z});
    return WriteFileAtomically(path,
                               {reinterpret_cast<const std::uint8_t*>(Text.data()), Text.size()});
}

} // namespace ExportData

} // namespace kyr5
