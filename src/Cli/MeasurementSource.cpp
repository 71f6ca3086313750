/*
 * Loads point and measurement data for the CLI commands and converts set-ups to and from JSON.
 * LoadSource picks a reader from the lower-cased extension. ".csv" and ".txt" files are read as a
 * point table or as text points, and any other extension as a measurement container, whose
 * document gives the info and configuration and whose series section gives the series. Each loader
 * adds series to the caller's TFileContents and reports a failure as BadInput naming the file. One
 * name table backs the mode lookups in both directions. ConfigJson and ApplyConfigJson walk the
 * same field table, one reading each field and one setting checked values.
 */
#include "Cli/MeasurementSource.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <variant>

#include "Cli/CliError.h"
#include "Files/CsvTable.h"
#include "Files/MeasurementDocument.h"
#include "Files/TextImport.h"
#include "Records/FileIO.h"
#include "Records/MeasurementConfigFields.h"
#include "Records/MemoryStream.h"

namespace kyr5::cli {
namespace {

void LoadCsv(const std::string& file, TFileContents& contents) {
    const auto bytes = ReadWholeFile(file);
    if (!bytes)
        throw BadInput(file, "cannot be read");
    std::vector<TPointList> table;
    // The bytes are viewed as chars without a copy, so the view is valid only while bytes lives.
    const TParseResult read = ReadCsvTable(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), table);
    if (!read)
        throw BadInput(file, read.Message());
    // Each row list of the table becomes one series, with its points added in order.
    for (const TPointList& points : table) {
        TSeriesData& series = contents.AddSeries();
        for (const TDPoint3D& point : points)
            series.AddMeasuredPoint(point);
    }
}

void LoadText(const std::string& file, TFileContents& contents) {
    const auto bytes = ReadWholeFile(file);
    if (!bytes)
        throw BadInput(file, "cannot be read");
    const TParseResult read = ImportTextPoints(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), contents,
        false);
    if (!read)
        throw BadInput(file, read.Message());
}

// The value of a configuration key, checked against its field's type and range.
TConfigValue ConfigValue(const TMeasurementConfigField& field, const nlohmann::json& value,
                         const std::string& source) {
    // bad builds the exception rather than throwing it, so each case throws with its own wording
    // after the quoted field name.
    const auto bad = [&](const std::string& what) {
        return BadInput(source, "\"" + std::string(field.Name) + "\" must be " + what);
    };
    switch (field.Type) {
    case TConfigFieldType::Integer:
        // Values that are not integers, such as 2.5, are refused. The range includes both Min and
        // Max.
        if (!value.is_number_integer() || value.get<long long>() < field.Min ||
            value.get<long long>() > field.Max)
            throw bad("a whole number from " + std::to_string(field.Min) + " to " +
                      std::to_string(field.Max));
        return std::int64_t{value.get<long long>()};
    case TConfigFieldType::Number:
        // is_number also admits integers, so 3 is stored as 3.0. Infinite values are refused.
        if (!value.is_number() || !std::isfinite(value.get<double>()))
            throw bad("a number");
        return value.get<double>();
    case TConfigFieldType::Text:
        if (!value.is_string())
            throw bad("a text");
        return value.get<std::string>();
    case TConfigFieldType::Flag:
        if (!value.is_boolean())
            throw bad("true or false");
        return value.get<bool>();
    }
    return {};
}

} // namespace

TSourceKind SourceKind(const std::string& file) {
    // Lower-casing lets ".CSV" and ".Txt" match. No extension, or any other one, means a
    // measurement file.
    std::string extension = std::filesystem::path(file).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (extension == ".csv")
        return TSourceKind::Csv;
    if (extension == ".txt")
        return TSourceKind::Text;
    return TSourceKind::Measurement;
}

void LoadMeasurement(const std::string& file, TFileContents& contents) {
    auto bytes = ReadWholeFile(file);
    if (!bytes)
        throw BadInput(file, "cannot be read");
    // The whole file becomes one stream, which the container check splits into a document stream
    // and a series stream.
    TMemoryStream data(std::move(*bytes));
    TMemoryStream document;
    TMemoryStream seriesSection;
    if (!LoadMeasurementContainer(data, document, seriesSection))
        throw BadInput(file, "container check failed: damaged or not a measurement file");
    if (!ReadMeasurementDocument(document, contents.Info, contents.Config, file))
        throw BadInput(file, "holds no measurement document");
    try {
        // A 32-bit series count comes first, then that many series are read in turn. A count of
        // zero or less reads none, and the empty check below rejects that.
        const std::int32_t declared = seriesSection.ReadInt32();
        for (std::int32_t i = 0; i < declared; ++i)
            contents.AddSeries().loadFromStream(seriesSection, true);
    } catch (const EReadError&) {
        // AddSeries has already added the series that failed, so size - 1 counts the complete
        // ones. A failure in the third series reports "after 2 series".
        throw BadInput(file, "series section is damaged after " +
                                 std::to_string(contents.Series.size() - 1) + " series");
    }
    if (contents.Series.empty())
        throw BadInput(file, "holds no series");
}

void LoadSource(const std::string& file, TFileContents& contents) {
    switch (SourceKind(file)) {
    case TSourceKind::Csv:
        LoadCsv(file, contents);
        break;
    case TSourceKind::Text:
        LoadText(file, contents);
        break;
    case TSourceKind::Measurement:
        LoadMeasurement(file, contents);
        break;
    }
    // Every kind of source must have at least one series with raw points. A file whose series are
    // all empty is refused.
    const bool anyPoint = std::any_of(contents.Series.begin(), contents.Series.end(),
                                      [](const auto& s) { return s->RawPointCount() > 0; });
    if (!anyPoint)
        throw BadInput(file, "holds no points");
}

const std::vector<std::pair<std::string, TMeasurementType>>& ModeNames() {
    // The function-local static is built once, on the first call, and shared by every lookup.
    static const std::vector<std::pair<std::string, TMeasurementType>> names = {
        {"axial", _mt_axial},
        {"circular", _mt_circural},
        {"straightness", _mt_straightness},
        {"squareness", _mt_squareness}};
    return names;
}

// Raw points of all series are joined in series order into one run.
std::vector<TDPoint3D> RunPoints(const TFileContents& contents) {
    std::vector<TDPoint3D> run;
    for (const auto& s : contents.Series)
        run.insert(run.end(), s->PointListXYZRaw().begin(), s->PointListXYZRaw().end());
    return run;
}

std::vector<std::string> ModeNameList() {
    std::vector<std::string> list;
    for (const auto& entry : ModeNames())
        list.push_back(entry.first);
    return list;
}

TMeasurementType ModeFromName(const std::string& name) {
    for (const auto& [text, type] : ModeNames())
        if (text == name)
            return type;
    // An unknown name gives _mt_none.
    return _mt_none;
}

std::string ModeName(TMeasurementType type) {
    for (const auto& [text, value] : ModeNames())
        if (value == type)
            return text;
    // Coaxial is not in the table, so ModeFromName never returns it, but it still gets a name
    // here. Any other unlisted type is "none".
    return type == _mt_coaxial ? "coaxial" : "none";
}

nlohmann::json ConfigJson(const TMeasurementConfig& config) {
    nlohmann::json object = nlohmann::json::object();
    for (const TMeasurementConfigField& field : MeasurementConfigFields())
        object[field.Name] =
            std::visit([](const auto& value) { return nlohmann::json(value); }, field.Get(config));
    return object;
}

nlohmann::json InfoJson(const TMeasurementInfo& i) {
    return {{"FileName", i.FileName()},
            {"MachineName", i.MachineName()},
            {"Axis", i.Axis()},
            {"Operator", i.MachineOperator()},
            {"Company", i.Company()},
            {"Comments", i.Comments()},
            {"AcquisitionDateTime", i.AcquisitionDateTime()},
            {"ConnectionInfo", i.ConnectionInfo()}};
}

void ApplyConfigJson(const nlohmann::json& object, TMeasurementConfig& config,
                     const std::string& source) {
    if (!object.is_object())
        throw BadInput(source, "a configuration must be a JSON object");
    // A default nlohmann object iterates its keys in sorted order, so keys are applied
    // alphabetically. The first unknown key or bad value throws, leaving any keys applied before
    // it in the config.
    for (const auto& [key, value] : object.items()) {
        const TMeasurementConfigField* field = FindMeasurementConfigField(key);
        if (!field)
            throw BadInput(source, "unknown configuration key \"" + key + "\"");
        field->Set(config, ConfigValue(*field, value, source));
    }
}

} // namespace kyr5::cli
