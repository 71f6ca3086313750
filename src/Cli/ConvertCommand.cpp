// convert FILE -o OUT.kyr1|OUT.kyr4: a text point file or a CSV table into a measurement file.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

#include "Cli/CliError.h"
#include "Cli/Commands.h"
#include "Cli/MeasurementSource.h"
#include "Files/ImportExportDataController.h"

namespace kyr5::cli {
namespace {

// Set-up values given on the command line; an option given replaces the default. Only
// what the measurement file keeps is offered (not the capture method nor the second axis).
struct TConvertOptions {
    std::string File;
    std::string Output;
    std::string Mode;
    // The zero defaults are never written to the set-up; ApplySetup uses a value only when Has
    // reports that its option was given.
    double Start = 0, End = 0, Feed = 0, Step = 0;
    int Stages = 0, SpindleSpeed = 0;
    std::string AxisZ, SpindleAxis;
    bool Radial = false;
    std::string Machine, Operator, Company, Comments;
    // Maps each set-up option's name, without the leading dashes, to its CLI11 option. Mode, File
    // and Output are not in it.
    std::map<std::string, CLI::Option*> Given;

    // Returns false both for a name that was never registered and for an option that was not given
    // on the command line.
    bool Has(const std::string& name) const {
        const auto option = Given.find(name);
        return option != Given.end() && option->second->count() > 0;
    }
};

// The extension is lower-cased, so "out.KYR4" gives ".kyr4"; a path without an extension gives an
// empty string.
std::string LowerExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

// The mode: the option, else by the output's extension.
TMeasurementType ChooseMode(const TConvertOptions& o, const std::string& extension) {
    // The name has already passed the CLI check against ModeNameList.
    if (!o.Mode.empty())
        return ModeFromName(o.Mode);
    // Any extension other than .kyr1 picks straightness here. RunConvert rejects every extension
    // except .kyr1 and .kyr4 before calling this.
    return extension == ".kyr1" ? _mt_axial : _mt_straightness;
}

// Writes only the options that were given, on top of the set-up that is already in contents.
void ApplySetup(const TConvertOptions& o, TFileContents& contents) {
    TMeasurementConfig& c = contents.Config;
    if (o.Has("start"))
        c.SetStartPosition(o.Start);
    if (o.Has("end"))
        c.SetEndPosition(o.End);
    if (o.Has("feed"))
        c.SetLinearFeedRate(o.Feed);
    if (o.Has("stages"))
        c.SetNumberOfStages(o.Stages);
    if (o.Has("step"))
        c.SetStageStep(o.Step);
    if (o.Has("axis-z"))
        c.SetAxisLabelZ(o.AxisZ);
    if (o.Has("spindle-axis"))
        c.SetSpindleAxis(o.SpindleAxis);
    if (o.Has("spindle-speed"))
        c.SetSpindleRotationSpeed(o.SpindleSpeed);
    if (o.Has("radial"))
        c.SetIsRadialAxis(o.Radial);
    // Called after the positions and steps are set, so it works from the new values.
    c.evaluateDistance();
    TMeasurementInfo& i = contents.Info;
    if (o.Has("machine"))
        i.SetMachineName(o.Machine);
    if (o.Has("operator"))
        i.SetMachineOperator(o.Operator);
    if (o.Has("company"))
        i.SetCompany(o.Company);
    if (o.Has("comments"))
        i.SetComments(o.Comments);
}

void RunConvert(const TConvertOptions& o, const TGlobalOptions& global) {
    // The output extension is checked first, so a wrong name fails before the input is read.
    const std::string extension = LowerExtension(o.Output);
    if (extension != ".kyr1" && extension != ".kyr4")
        throw BadInput(o.Output, "the output must be a .kyr1 or .kyr4 file");
    TFileContents contents;
    if (SourceKind(o.File) == TSourceKind::Measurement)
        throw BadInput(o.File, "is not a text point file (.txt) or a CSV table (.csv)");
    LoadSource(o.File, contents);
    // The loaded set-up is cleared before the mode and the options are applied.
    contents.Config.clearData();
    const TMeasurementType mode = ChooseMode(o, extension);
    // The screens save axial and circular measurements as .kyr1, the others as .kyr4.
    const bool seriesFile = mode == _mt_axial || mode == _mt_circural;
    // For example, an axial mode with a .kyr4 output fails and names .kyr1 as the extension to
    // use.
    if (seriesFile != (extension == ".kyr1"))
        throw BadInput(o.Output, "a " + ModeName(mode) + " measurement is saved as " +
                                     (seriesFile ? ".kyr1" : ".kyr4"));
    contents.Config.SetMeasurementType(mode);
    ApplySetup(o, contents);
    TImportExportDataController files;
    if (!files.saveToXML(o.Output, contents))
        throw BadInput(o.Output, "cannot be written");
    std::size_t points = 0;
    // The count printed is the total of raw points over all series.
    for (const auto& s : contents.Series)
        points += s->RawPointCount();
    if (global.Json)
        return PrintJson({{"file", o.File},
                          {"output", o.Output},
                          {"mode", ModeName(mode)},
                          {"series_count", contents.Series.size()},
                          {"point_count", points},
                          {"configuration", ConfigJson(contents.Config)}});
    std::cout << "wrote " << contents.Series.size() << " series (" << points << " points) as "
              << ModeName(mode) << " measurement to " << o.Output << '\n';
}

} // namespace

void AddConvertCommand(CLI::App& app, const TGlobalOptions& global) {
    // The options live in a shared pointer captured by the callback, so they outlive this
    // function.
    auto o = std::make_shared<TConvertOptions>();
    CLI::App* convert = app.add_subcommand(
        "convert", "Turn a text point file or a CSV table into a measurement file");
    convert->add_option("file", o->File, "Text point file (.txt) or CSV table (.csv)")->required();
    convert->add_option("-o,--output", o->Output, "Measurement file to write (.kyr1, .kyr4)")
        ->required();
    convert->add_option("--mode", o->Mode, "Measurement mode (default: by the output's extension)")
        ->check(CLI::IsMember(ModeNameList()));
    // Adds "--name", records the option in Given under the bare name and returns it, so a check
    // can be chained on.
    const auto add = [&](const std::string& name, auto& value, const std::string& help) {
        o->Given[name] = convert->add_option("--" + name, value, help);
        return o->Given[name];
    };
    add("start", o->Start, "Start position [mm]")->check(FiniteNumber());
    add("end", o->End, "End position [mm]")->check(FiniteNumber());
    add("feed", o->Feed, "Linear feed rate [mm/min]")->check(FiniteNumber());
    add("stages", o->Stages, "Number of stages")->check(CLI::NonNegativeNumber);
    add("step", o->Step, "Stage step [mm]")->check(FiniteNumber());
    add("axis-z", o->AxisZ, "Label of the measured axis");
    add("spindle-axis", o->SpindleAxis, "Label of the spindle axis");
    add("spindle-speed", o->SpindleSpeed, "Spindle speed [rpm]")->check(CLI::NonNegativeNumber);
    add("machine", o->Machine, "Machine name");
    add("operator", o->Operator, "Operator");
    add("company", o->Company, "Company");
    add("comments", o->Comments, "Comments");
    // The flag is recorded in Given too, so that Has("radial") applies --radial only when it is
    // given.
    o->Given["radial"] = convert->add_flag("--radial", o->Radial, "The measured axis is radial");
    convert->callback([o, &global] { RunConvert(*o, global); });
}

} // namespace kyr5::cli
