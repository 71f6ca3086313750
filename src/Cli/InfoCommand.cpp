// info FILE and export FILE -o OUT.csv: measurement files (".kyr1", ".kyr4").
#include <iostream>
#include <memory>

#include "Cli/CliError.h"
#include "Cli/Commands.h"
#include "Files/FileIO.h"
#include "Files/ImportExportDataController.h"
#include "Files/MeasurementDocument.h"
#include "Files/MemoryStream.h"
#include "Files/SeriesDataOwner.h"

namespace kyr5::cli {
namespace {

// Holds what a measurement file carries; no evaluation runs.
class TFileContents : public TSeriesDataOwner {
public:
    TMeasurementInfo& MeasurementInfo() override { return Info; }
    TMeasurementConfig& MeasurementConfig() override { return Config; }
    TSeriesDataList& SeriesData() override { return Series; }
    void evaluateDataForLastSeries() override {}
    void evaluateDataForAllSeries() override {}
    void NotifyDataObservers() override {}

    TMeasurementInfo Info;
    TMeasurementConfig Config;
    TSeriesDataList Series;
    std::int32_t DeclaredSeries = 0;
};

// Loads the file step by step so that the error names the step that failed.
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
        contents.DeclaredSeries = seriesSection.ReadInt32();
        for (std::int32_t i = 0; i < contents.DeclaredSeries; ++i)
            contents.AddSeries().loadFromStream(seriesSection, true);
    } catch (const EReadError&) {
        throw BadInput(file, "series section is damaged after " +
                                 std::to_string(contents.Series.size()) + " series");
    }
    if (contents.Series.empty())
        throw BadInput(file, "holds no series");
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

void PrintObject(const std::string& title, const nlohmann::json& object) {
    std::cout << title << ":\n";
    std::vector<std::pair<std::string, std::string>> fields;
    for (const auto& [key, value] : object.items()) {
        const std::string text = value.is_string()         ? value.get<std::string>()
                                 : value.is_number_float() ? FormatNumber(value.get<double>(), 3)
                                                           : value.dump();
        fields.emplace_back("  " + key, text);
    }
    PrintFields(fields);
}

void RunInfo(const std::string& file, const TOutputOptions& output) {
    TFileContents contents;
    LoadMeasurement(file, contents);
    nlohmann::json series = nlohmann::json::array();
    std::size_t total = 0;
    for (const auto& s : contents.Series) {
        series.push_back(
            {{"points", s->PointListXYZ().size()}, {"raw_points", s->RawPointCount()}});
        total += s->PointListXYZ().size();
    }
    const nlohmann::json document = {{"file", file},
                                     {"container", "ok"},
                                     {"configuration", ConfigJson(contents.Config)},
                                     {"information", InfoJson(contents.Info)},
                                     {"series_count", contents.Series.size()},
                                     {"point_count", total},
                                     {"series", series}};
    if (output.Json)
        return PrintJson(document);
    PrintFields({{"file", file}, {"container", "ok"}});
    PrintObject("configuration", document["configuration"]);
    PrintObject("information", document["information"]);
    PrintFields(
        {{"series", std::to_string(contents.Series.size())}, {"points", std::to_string(total)}});
    for (std::size_t i = 0; i < contents.Series.size(); ++i)
        std::cout << "  series " << i + 1 << ": " << series[i]["points"].get<std::size_t>()
                  << " points\n";
}

void RunExport(const std::string& file, const std::string& out, const TOutputOptions& output) {
    TFileContents contents;
    LoadMeasurement(file, contents);
    TImportExportDataController controller;
    if (!controller.exportToMatLab(contents.Series, out))
        throw BadInput(out, "cannot be written");
    if (output.Json)
        return PrintJson(
            {{"file", file}, {"output", out}, {"series_count", contents.Series.size()}});
    std::cout << "exported " << contents.Series.size() << " series to " << out << '\n';
}

} // namespace

void AddInfoCommands(CLI::App& app, const TOutputOptions& output) {
    auto file = std::make_shared<std::string>();
    CLI::App* info =
        app.add_subcommand("info", "Configuration, information and series of a measurement file");
    info->add_option("file", *file, "Measurement file (.kyr1, .kyr4)")->required();
    info->callback([file, &output] { RunInfo(*file, output); });

    auto source = std::make_shared<std::string>();
    auto out = std::make_shared<std::string>();
    CLI::App* exporter =
        app.add_subcommand("export", "Write the raw points of a measurement file as CSV");
    exporter->add_option("file", *source, "Measurement file (.kyr1, .kyr4)")->required();
    exporter->add_option("-o,--output", *out, "CSV file to write")->required();
    exporter->callback([source, out, &output] { RunExport(*source, *out, output); });
}

} // namespace kyr5::cli
