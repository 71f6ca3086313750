#include "Cli/MeasurementSource.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>

#include "Cli/CliError.h"
#include "Files/MeasurementDocument.h"
#include "Files/TextImport.h"
#include "Records/FileIO.h"
#include "Records/MemoryStream.h"

namespace kyr5::cli {
namespace {

bool ParseCell(std::string_view cell, double& value) {
    if (!cell.empty() && cell.front() == '+')
        cell.remove_prefix(1);
    const auto result = std::from_chars(cell.data(), cell.data() + cell.size(), value);
    return !cell.empty() && result.ec == std::errc() && result.ptr == cell.data() + cell.size() &&
           std::isfinite(value);
}

std::vector<std::string> SplitCells(const std::string& line) {
    std::vector<std::string> cells;
    std::string cell;
    std::istringstream fields(line);
    while (std::getline(fields, cell, ';'))
        cells.push_back(cell);
    if (!line.empty() && line.back() == ';')
        cells.emplace_back();
    return cells;
}

// The number of series a CSV header names: "Serie_0_X;Serie_0_Y;Serie_0_Z;Serie_1_X;...".
std::size_t CsvSeriesCount(const std::string& header, const std::string& file) {
    const std::vector<std::string> cells = SplitCells(header);
    std::size_t count = 0;
    while (3 * count + 2 < cells.size() &&
           cells[3 * count] == "Serie_" + std::to_string(count) + "_X" &&
           cells[3 * count + 1] == "Serie_" + std::to_string(count) + "_Y" &&
           cells[3 * count + 2] == "Serie_" + std::to_string(count) + "_Z")
        ++count;
    if (count == 0)
        throw BadInput(file, "line 1: expected the header \"Serie_0_X;Serie_0_Y;Serie_0_Z;...\"");
    return count;
}

// One row: three cells per series, all empty where a series has no point on the row.
void ReadCsvRow(const std::string& line, int number, TFileContents& contents,
                const std::string& file) {
    const std::vector<std::string> cells = SplitCells(line);
    const std::size_t series = contents.Series.size();
    const auto bad = [&](const std::string& what) {
        return BadInput(file, "line " + std::to_string(number) + ": " + what);
    };
    if (cells.size() < 3 * series)
        throw bad("expected " + std::to_string(3 * series) + " cells");
    for (std::size_t s = 0; s < series; ++s) {
        const std::string* cell = &cells[3 * s];
        if (cell[0].empty() && cell[1].empty() && cell[2].empty())
            continue;
        double x = 0, y = 0, z = 0;
        if (!ParseCell(cell[0], x) || !ParseCell(cell[1], y) || !ParseCell(cell[2], z))
            throw bad("series " + std::to_string(s) + " does not hold three numbers");
        contents.Series[s]->AddMeasuredPoint(TDPoint3D(x, y, z));
    }
}

void LoadCsv(const std::string& file, TFileContents& contents) {
    const auto bytes = ReadWholeFile(file);
    if (!bytes)
        throw BadInput(file, "cannot be read");
    std::istringstream in(std::string(bytes->begin(), bytes->end()));
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (number == 1) {
            for (std::size_t i = CsvSeriesCount(line, file); i > 0; --i)
                contents.AddSeries();
        } else if (!line.empty()) {
            ReadCsvRow(line, number, contents, file);
        }
    }
    if (number == 0)
        throw BadInput(file, "is empty");
}

void LoadText(const std::string& file, TFileContents& contents) {
    const auto bytes = ReadWholeFile(file);
    if (!bytes)
        throw BadInput(file, "cannot be read");
    try {
        ImportTextPoints(
            std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), contents,
            false);
    } catch (const ETextImportError& error) {
        throw BadInput(file, error.what());
    }
}

} // namespace

TSourceKind SourceKind(const std::string& file) {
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
    TMemoryStream data(std::move(*bytes));
    TMemoryStream document;
    TMemoryStream seriesSection;
    if (!LoadMeasurementContainer(data, document, seriesSection))
        throw BadInput(file, "container check failed: damaged or not a measurement file");
    if (!ReadMeasurementDocument(document, contents.Info, contents.Config, file))
        throw BadInput(file, "holds no measurement document");
    try {
        const std::int32_t declared = seriesSection.ReadInt32();
        for (std::int32_t i = 0; i < declared; ++i)
            contents.AddSeries().loadFromStream(seriesSection, true);
    } catch (const EReadError&) {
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
    const bool anyPoint = std::any_of(contents.Series.begin(), contents.Series.end(),
                                      [](const auto& s) { return s->RawPointCount() > 0; });
    if (!anyPoint)
        throw BadInput(file, "holds no points");
}

const std::vector<std::pair<std::string, TMeasurementType>>& ModeNames() {
    static const std::vector<std::pair<std::string, TMeasurementType>> names = {
        {"axial", _mt_axial},
        {"circular", _mt_circural},
        {"straightness", _mt_straightness},
        {"squareness", _mt_squareness}};
    return names;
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
    return _mt_none;
}

std::string ModeName(TMeasurementType type) {
    for (const auto& [text, value] : ModeNames())
        if (value == type)
            return text;
    return type == _mt_coaxial ? "coaxial" : "none";
}

nlohmann::json ConfigJson(const TMeasurementConfig& c) {
    return {{"MeasurementType", static_cast<int>(c.MeasurementType())},
            {"PointCaptureMethod", static_cast<int>(c.PointCaptureMethod())},
            {"StartPosition", c.StartPosition()},
            {"EndPosition", c.EndPosition()},
            {"Distance", c.Distance()},
            {"LinearFeedRate", c.LinearFeedRate()},
            {"NumberOfStages", c.NumberOfStages()},
            {"StageStep", c.StageStep()},
            {"AxisLabelZ", c.AxisLabelZ()},
            {"AxisLabelX", c.AxisLabelX()},
            {"SpindleAxis", c.SpindleAxis()},
            {"SpindleRotationSpeed", c.SpindleRotationSpeed()},
            {"IsRadialAxis", c.IsRadialAxis()},
            {"IsManualMeasurement", c.IsManualMeasurement()},
            {"FirstStartPositionX", c.FirstStartPositionX()},
            {"SecondStartPositionFirstAxis", c.SecondStartPositionFirstAxis}};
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

void ApplyConfigJson(const nlohmann::json& object, TMeasurementConfig& c,
                     const std::string& source) {
    using TSetter = std::function<void(const nlohmann::json&, const std::string&)>;
    const auto bad = [&source](const std::string& key, const std::string& what) {
        return BadInput(source, "\"" + key + "\" must be " + what);
    };
    const auto number = [&](auto set) -> TSetter {
        return [&, set](const nlohmann::json& v, const std::string& key) {
            if (!v.is_number() || !std::isfinite(v.get<double>()))
                throw bad(key, "a number");
            set(v.get<double>());
        };
    };
    const auto integer = [&](long long lo, long long hi, auto set) -> TSetter {
        return [&, lo, hi, set](const nlohmann::json& v, const std::string& key) {
            if (!v.is_number_integer() || v.get<long long>() < lo || v.get<long long>() > hi)
                throw bad(key, "a whole number from " + std::to_string(lo) + " to " +
                                   std::to_string(hi));
            set(v.get<long long>());
        };
    };
    const auto text = [&](auto set) -> TSetter {
        return [&, set](const nlohmann::json& v, const std::string& key) {
            if (!v.is_string())
                throw bad(key, "a text");
            set(v.get<std::string>());
        };
    };
    const auto flag = [&](auto set) -> TSetter {
        return [&, set](const nlohmann::json& v, const std::string& key) {
            if (!v.is_boolean())
                throw bad(key, "true or false");
            set(v.get<bool>());
        };
    };
    const std::map<std::string, TSetter> setters = {
        {"MeasurementType",
         integer(0, 5,
                 [&](long long v) { c.SetMeasurementType(static_cast<TMeasurementType>(v)); })},
        {"PointCaptureMethod", integer(0, 2,
                                       [&](long long v) {
                                           c.SetPointCaptureMethod(
                                               static_cast<TPointCaptureMethod>(v));
                                       })},
        {"StartPosition", number([&](double v) { c.SetStartPosition(v); })},
        {"EndPosition", number([&](double v) { c.SetEndPosition(v); })},
        {"Distance", number([&](double v) { c.SetDistance(v); })},
        {"LinearFeedRate", number([&](double v) { c.SetLinearFeedRate(v); })},
        {"NumberOfStages",
         integer(0, 1000000,
                 [&](long long v) { c.SetNumberOfStages(static_cast<std::int32_t>(v)); })},
        {"StageStep", number([&](double v) { c.SetStageStep(v); })},
        {"AxisLabelZ", text([&](const std::string& v) { c.SetAxisLabelZ(v); })},
        {"AxisLabelX", text([&](const std::string& v) { c.SetAxisLabelX(v); })},
        {"SpindleAxis", text([&](const std::string& v) { c.SetSpindleAxis(v); })},
        {"SpindleRotationSpeed",
         integer(0, 1000000,
                 [&](long long v) { c.SetSpindleRotationSpeed(static_cast<std::int32_t>(v)); })},
        {"IsRadialAxis", flag([&](bool v) { c.SetIsRadialAxis(v); })},
        {"IsManualMeasurement", flag([&](bool v) { c.SetIsManualMeasurement(v); })},
        {"FirstStartPositionX", number([&](double v) { c.SetFirstStartPositionX(v); })},
        {"SecondStartPositionFirstAxis",
         number([&](double v) { c.SecondStartPositionFirstAxis = v; })},
    };
    if (!object.is_object())
        throw BadInput(source, "a configuration must be a JSON object");
    for (const auto& [key, value] : object.items()) {
        const auto setter = setters.find(key);
        if (setter == setters.end())
            throw BadInput(source, "unknown configuration key \"" + key + "\"");
        setter->second(value, key);
    }
}

} // namespace kyr5::cli
