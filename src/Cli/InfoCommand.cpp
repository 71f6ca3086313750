// info FILE and export FILE -o OUT.csv: measurement files (".kyr1", ".kyr4").
#include <iostream>
#include <memory>

#include "Cli/CliError.h"
#include "Cli/Commands.h"
#include "Cli/MeasurementSource.h"
#include "Files/ImportExportDataController.h"

namespace kyr5::cli {
namespace {

// Strings print as they are and floating-point numbers with three decimals. Integers, booleans,
// null and nested values print as their JSON text, each key indented by two spaces.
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

// Point counts come from PointListXYZ and are summed into total. raw_points is reported beside
// them from RawPointCount.
void RunInfo(const std::string& file, const TGlobalOptions& output) {
    TFileContents contents;
    LoadMeasurement(file, contents);
    nlohmann::json series = nlohmann::json::array();
    std::size_t total = 0;
    for (const auto& s : contents.Series) {
        series.push_back(
            {{"points", s->PointListXYZ().size()}, {"raw_points", s->RawPointCount()}});
        total += s->PointListXYZ().size();
    }
    // One document serves both outputs. Text mode reads the configuration and information back out
    // of it.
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
    // Series are numbered from 1, and the text shows only their point counts.
    for (std::size_t i = 0; i < contents.Series.size(); ++i)
        std::cout << "  series " << i + 1 << ": " << series[i]["points"].get<std::size_t>()
                  << " points\n";
}

// The file is loaded just as for info. A false return from exportToMatLab is reported against the
// output path.
void RunExport(const std::string& file, const std::string& out, const TGlobalOptions& output) {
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

void AddInfoCommands(CLI::App& app, const TGlobalOptions& output) {
    // Parsed values are held in shared_ptrs that the callbacks capture, because CLI11 fills them
    // after this function returns.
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
