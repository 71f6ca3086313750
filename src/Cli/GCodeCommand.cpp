// gcode --controller NAME (--from FILE | --config JSON) [-o OUT]: the part program of a set-up.
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>

#include "CNC/CNCControllerType.h"
#include "CNC/GCodeError.h"
#include "CNC/GCodeFile.h"
#include "CNC/GCodeGeneratorControllerREF.h"
#include "Cli/CliError.h"
#include "Cli/Commands.h"
#include "Cli/MeasurementSource.h"
#include "Converter/DistanceConverter.h"

namespace kyr5::cli {
namespace {

// One ordered table serves both as the list of allowed --controller names and as the map to
// controller types.
const std::vector<std::pair<std::string, TCNCControllerType>> kControllers = {
    {"siemens", _ct_siemens},
    {"fanuc", _ct_fanuc},
    {"haas", _ct_hass},
    {"haas-lathe", _ct_hass_lathe}};

// An empty Capture leaves each set-up's own point capture method unchanged.
struct TGCodeOptions {
    std::string Controller;
    std::string From;
    std::string Config;
    std::string Output;
    std::string Capture;
};

// Any name other than "auto" or "semi-auto" maps to manual. The option check admits only the three
// listed names.
TPointCaptureMethod CaptureMethod(const std::string& name) {
    return name == "auto" ? pcm_auto : name == "semi-auto" ? pcm_semiAuto : pcm_manual;
}

// --config takes positions in millimetres in every mode, while a circular set-up holds its
// start point in micrometres, as the circular set-up page leaves it (the default is 0).
void CircularStartPointToMicrometres(TMeasurementConfig& config) {
    // Both the start and the end positions are converted, and only once all keys have been
    // applied.
    const TDistanceConverter distance;
    config.SetStartPosition(distance.MMToUm(config.StartPosition()));
    config.SetEndPosition(distance.MMToUm(config.EndPosition()));
}

// A set-up from a JSON object: the type first, then the defaults of a new measurement,
// then the keys given.
TMeasurementConfig ConfigFromJson(const nlohmann::json& object, const std::string& source) {
    TMeasurementConfig config;
    // MeasurementType is applied alone first so that clearData resets the fields for that type.
    // The full object then sets it again along with every other key, and keys not given keep the
    // reset values. A non-object still reaches ApplyConfigJson below, which rejects it.
    if (object.is_object() && object.contains("MeasurementType"))
        ApplyConfigJson({{"MeasurementType", object["MeasurementType"]}}, config, source);
    config.clearData();
    ApplyConfigJson(object, config, source);
    if (config.MeasurementType() == _mt_circural)
        CircularStartPointToMicrometres(config);
    return config;
}

// --config takes the JSON text itself, or the path of a file holding it.
nlohmann::json ReadConfigJson(const std::string& value, std::string& source) {
    // The text starts as the option value itself. It is replaced by the file's contents when the
    // value does not look like JSON.
    std::string text = value;
    source = "--config";
    const auto first = value.find_first_not_of(" \t\r\n");
    // The choice rests on the first non-blank character. "  {...}" or "[...]" is parsed inline,
    // while "setup.json" or an all-blank value is opened as a path.
    if (first == std::string::npos || (value[first] != '{' && value[first] != '[')) {
        std::ifstream file(value, std::ios::binary);
        if (!file)
            throw BadInput(value, "cannot be opened");
        text.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        // From here on, errors name the file rather than "--config".
        source = value;
    }
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        throw BadInput(source, std::string("not valid JSON: ") + error.what());
    }
}

// Exactly one of From and Config is set, which the command's callback checks. source receives the
// name used in later error messages.
std::vector<TMeasurementConfig> SetUps(const TGCodeOptions& o, std::string& source) {
    if (!o.From.empty()) {
        source = o.From;
        TFileContents contents;
        LoadMeasurement(o.From, contents);
        // A measurement file gives one set-up, but a squareness program needs two, so squareness
        // is refused here.
        if (contents.Config.MeasurementType() == _mt_squareness)
            throw BadInput(o.From, "a squareness program needs both axes' set-ups: give "
                                   "--config with a list of two objects");
        return {contents.Config};
    }
    const nlohmann::json document = ReadConfigJson(o.Config, source);
    if (document.is_array()) {
        // A list is only accepted with two entries, each built as its own set-up.
        if (document.size() != 2)
            throw BadInput(source, "a list of set-ups must hold exactly two objects");
        return {ConfigFromJson(document[0], source), ConfigFromJson(document[1], source)};
    }
    return {ConfigFromJson(document, source)};
}

void RunGCode(const TGCodeOptions& o, const TGlobalOptions& global) {
    // A name with no table entry leaves _ct_none. The option check keeps unknown names from
    // getting here.
    TCNCControllerType controller = _ct_none;
    for (const auto& [name, type] : kControllers)
        if (name == o.Controller)
            controller = type;
    std::string source;
    std::vector<TMeasurementConfig> setUps = SetUps(o, source);
    if (!o.Capture.empty())
        for (TMeasurementConfig& setUp : setUps)
            setUp.SetPointCaptureMethod(CaptureMethod(o.Capture));
    TGCodeGeneratorControllerREF generator;
    try {
        // Two set-ups go to the overload taking the whole list, a single one to the overload
        // taking one set-up.
        if (setUps.size() == 2)
            generator.GenerateGcode(controller, setUps);
        else
            generator.GenerateGcode(controller, setUps.front());
    } catch (const EGCodeGenerator& error) {
        // Generator exceptions become BadInput naming the set-up source.
        throw BadInput(source, error.what());
    }
    const TGCodeLines& lines = generator.GCode();
    // An empty program means this controller has none for the mode and capture given. The message
    // names the first set-up's mode.
    if (lines.empty())
        throw BadInput(source, "no " + o.Controller + " program for a " +
                                   ModeName(setUps.front().MeasurementType()) +
                                   " set-up with this point capture");
    std::string text;
    // Every line, the last included, ends with '\n'.
    for (const std::string& line : lines)
        text += line + '\n';
    // The JSON document is always built. Output details are added only when a file was written.
    nlohmann::json document = {{"controller", o.Controller}, {"lines", lines}};
    if (!o.Output.empty()) {
        const std::string path =
            PathWithDefaultExtension(o.Output, GetControllerFileExtension(controller));
        // A failed save reports the path with the extension added, together with the error from
        // SaveGCodeFile.
        const TGCodeSaveResult saved = SaveGCodeFile(path, text);
        if (!saved.Saved)
            throw BadInput(path, "cannot be written: " + saved.Error);
        document["output"] = path;
        document["transliterated"] = saved.Transliterated;
        document["replaced"] = saved.Replaced;
        if (!global.Json)
            std::cout << "wrote " << lines.size() << " lines to " << path << '\n';
    } else if (!global.Json) {
        std::cout << text;
    }
    // In JSON mode nothing is printed until the end, so the document includes the save results.
    if (global.Json)
        PrintJson(document);
}

} // namespace

void AddGCodeCommand(CLI::App& app, const TGlobalOptions& global) {
    auto o = std::make_shared<TGCodeOptions>();
    CLI::App* gcode = app.add_subcommand(
        "gcode", "Write the part program that drives the machine through a set-up");
    // The allowed names come from kControllers, so the option check and the lookup in RunGCode
    // agree.
    std::vector<std::string> names;
    for (const auto& entry : kControllers)
        names.push_back(entry.first);
    gcode->add_option("--controller", o->Controller, "Controller family")
        ->check(CLI::IsMember(names))
        ->required();
    CLI::Option* from =
        gcode->add_option("--from", o->From, "Measurement file whose set-up is used");
    CLI::Option* config = gcode->add_option(
        "--config", o->Config,
        "Set-up as JSON (an object, or a list of two for squareness), or a file holding it");
    // excludes makes CLI11 reject --from and --config given together. Giving neither is caught in
    // the callback.
    from->excludes(config);
    gcode
        ->add_option("--capture", o->Capture,
                     "Point capture of the set-up (measurement files do not keep it; "
                     "default manual)")
        ->check(CLI::IsMember({"manual", "semi-auto", "auto"}));
    gcode->add_option("-o,--output", o->Output,
                      "Program file (default extension by controller); without it, stdout");
    gcode->callback([o, &global] {
        // The equality holds when both are empty or both are set. With excludes in place, this
        // mainly catches the case where neither was given.
        if (o->From.empty() == o->Config.empty())
            throw ECliError(kExitUsage, "gcode: give either --from FILE or --config JSON");
        RunGCode(*o, global);
    });
}

} // namespace kyr5::cli
