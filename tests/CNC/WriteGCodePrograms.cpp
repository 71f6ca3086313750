// Writes the programs of representative set-ups for every controller family into a folder,
// saved as the program window saves them, and a manifest with the positions each program
// should reach at its stops (M0), dwells and end, computed from the set-up alone.
// Usage: cnc_write_programs <folder>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

#include "CNC/GCodeFile.h"
#include "CNC/GCodeGeneratorControllerREF.h"
#include "Common/Format.h"
#include "GCodeTestConfigs.h"

namespace kyr5 {
namespace {

using test::MakeConfig;
using test::TSetup;

// One expected event: "stop", "dwell" or "end", with the positions of the named axes.
struct TEvent {
    // Kind is written into the manifest followed by ':', so each event reads as
    // "kind:axis=value,...".
    const char* Kind;
    // Axis letter and position in mm, kept in the order they are to appear in the manifest line.
    std::vector<std::pair<const char*, double>> Positions;
};

// WriteAll passes List to the generator when it is non-empty and Single otherwise, so a list
// program leaves Single at _mt_none.
struct TProgram {
    std::string Name;
    std::vector<TEvent> Events;
    TMeasurementConfig Single{_mt_none};
    std::vector<TMeasurementConfig> List;
};

// The events depend only on Start and End: Stages = 4 does not change them.
TProgram AxialAutomatic() {
    const TSetup s{.Type = _mt_axial, .Method = pcm_auto, .Start = 10, .End = 110, .Stages = 4};
    // At the start: stop, two dwells; after the travel: two dwells, stop, end.
    return {"AxialAutomatic",
            {{"stop", {{"Z", s.Start}}},
             {"dwell", {{"Z", s.Start}}},
             {"dwell", {{"Z", s.Start}}},
             {"dwell", {{"Z", s.End}}},
             {"dwell", {{"Z", s.End}}},
             {"stop", {{"Z", s.End}}},
             {"end", {{"Z", s.End}}}},
            MakeConfig(s),
            {}};
}

TProgram AxialManual() {
    const TSetup s{.Type = _mt_axial,
                   .Method = pcm_manual,
                   .Start = 10,
                   .End = 20,
                   .Stages = 3,
                   .Step = 5,
                   .Feed = 1500,
                   .Rpm = 20};
    TProgram p{"AxialManual", {}, MakeConfig(s), {}};
    double z = s.Start;
    // Each stage gives stop, dwell, stop at z, and z moves by Step after each stage: with Start
    // 10, Step 5 and 3 stages, the stages are at 10, 15 and 20.
    for (int stage = 0; stage < s.Stages; ++stage, z += s.Step) {
        p.Events.push_back({"stop", {{"Z", z}}});
        p.Events.push_back({"dwell", {{"Z", z}}});
        p.Events.push_back({"stop", {{"Z", z}}});
    }
    // The loop leaves z one Step past the last stage (25 here), so the end is at z - Step = 20,
    // which equals End.
    p.Events.push_back({"end", {{"Z", z - s.Step}}});
    return p;
}

TProgram StraightnessAutomatic() {
    const TSetup s{.Type = _mt_straightness,
                   .Method = pcm_auto,
                   .Start = 10,
                   .End = 250,
                   .Feed = 1000,
                   .AxisZ = "Y",
                   .AxisX = "X"};
    // The sideways signal moves X by 1 and back before the travel along Y.
    return {"StraightnessAutomatic",
            {{"stop", {{"X", 0}, {"Y", s.Start}}},
             {"dwell", {{"X", 1}, {"Y", s.Start}}},
             {"dwell", {{"X", 0}, {"Y", s.Start}}},
             {"end", {{"X", 0}, {"Y", s.End}}}},
            MakeConfig(s),
            {}};
}

TProgram StraightnessSemiAutomatic() {
    const TSetup s{.Type = _mt_straightness,
                   .Method = pcm_semiAuto,
                   .Start = 5.5,
                   .End = 300.25,
                   .Feed = 800,
                   .AxisZ = "Y"};
    // Semi-automatic capture expects no dwells, only a stop at Start and the end at End.
    return {"StraightnessSemiAutomatic",
            {{"stop", {{"Y", s.Start}}}, {"end", {{"Y", s.End}}}},
            MakeConfig(s),
            {}};
}

TProgram Circular() {
    // Held in micrometres; the circle of radius 1 mm starts 1 mm right of the start point.
    const TSetup s{.Type = _mt_circural, .Method = pcm_auto, .Start = 12500, .End = -3250};
    // Micrometres to mm: 12500 gives x = 12.5 and -3250 gives y = -3.25, so the stops and dwells
    // are expected at X 13.5, Y -3.25.
    const double x = s.Start / 1000;
    const double y = s.End / 1000;
    return {"Circular",
            {{"stop", {{"X", x + 1}, {"Y", y}}},
             {"dwell", {{"X", x + 1}, {"Y", y}}},
             {"dwell", {{"X", x + 1}, {"Y", y}}},
             {"stop", {{"X", x + 1}, {"Y", y}}},
             {"end", {{"X", x}, {"Y", y}}}},
            MakeConfig(s),
            {}};
}

TProgram Squareness() {
    TProgram p{"Squareness",
               {},
               TMeasurementConfig(_mt_none),
               {TMeasurementConfig(_mt_squareness), TMeasurementConfig(_mt_squareness)}};
    // Both configurations share axis letters and feed, so every move of the program uses X and Y
    // at 600 mm/min.
    for (TMeasurementConfig& c : p.List) {
        c.SetAxisLabelX("X"); // first axis
        c.SetAxisLabelZ("Y"); // second axis
        c.SetLinearFeedRate(600);
    }
    p.List[0].SetStartPosition(10.25);
    p.List[0].SetEndPosition(310.5);
    // Y position held while the first configuration travels along X from 10.25 to 310.5.
    p.List[0].SetFirstStartPositionX(20.125);
    p.List[1].SetStartPosition(40);
    p.List[1].SetEndPosition(240.75);
    // X position held while the second configuration travels along Y from 40 to 240.75.
    p.List[1].SecondStartPositionFirstAxis = 10.25;
    // After the second travel the program goes back to the first configuration's start, X 10.25
    // and Y 20.125, before it ends.
    p.Events = {{"stop", {{"X", 10.25}, {"Y", 20.125}}},
                {"dwell", {{"X", 310.5}, {"Y", 20.125}}},
                {"stop", {{"X", 10.25}, {"Y", 40}}},
                {"dwell", {{"X", 10.25}, {"Y", 240.75}}},
                {"end", {{"X", 10.25}, {"Y", 20.125}}}};
    return p;
}

// Builds one tab-separated line: the file name, then one field per event, each position formatted
// with '.' as separator so the manifest does not depend on the process separator.
std::string ManifestLine(const std::string& file, const std::vector<TEvent>& events) {
    std::string line = file;
    for (const TEvent& e : events) {
        line += std::string("\t") + e.Kind + ":";
        for (std::size_t i = 0; i < e.Positions.size(); ++i) {
            line += (i > 0 ? "," : "") + std::string(e.Positions[i].first) + "=" +
                    FloatToShortest(e.Positions[i].second, '.');
        }
    }
    return line + "\n";
}

// Every program is generated once for each dialect, and each program that is not empty gets its
// own file and one manifest line. The loop stops at the first save that fails.
int WriteAll(const std::filesystem::path& folder) {
    const std::pair<const char*, TCNCControllerType> dialects[] = {{"Fanuc", _ct_fanuc},
                                                                   {"Siemens", _ct_siemens},
                                                                   {"Hass", _ct_hass},
                                                                   {"HassLathe", _ct_hass_lathe}};
    const std::vector<TProgram> programs = {
        AxialAutomatic(), AxialManual(), StraightnessAutomatic(), StraightnessSemiAutomatic(),
        Circular(),       Squareness()};
    // The folder must exist before the manifest is opened, or the stream would not open.
    std::filesystem::create_directories(folder);
    // Binary mode keeps every '\n' as a single byte, so lines are not translated to CRLF.
    std::ofstream manifest(folder / "manifest.tsv", std::ios::binary);
    for (const auto& [dialect, type] : dialects) {
        for (const TProgram& p : programs) {
            TGCodeGeneratorControllerREF controller;
            if (p.List.empty()) {
                controller.GenerateGcode(type, p.Single);
            } else {
                controller.GenerateGcode(type, p.List);
            }
            // An empty program writes no file and no manifest line.
            if (controller.GCode().empty()) {
                continue; // no template (the lathe's circular program)
            }
            std::string text;
            for (const std::string& line : controller.GCode()) {
                // Every line, the last one too, ends with '\n'.
                text += line + "\n";
            }
            const std::string file =
                std::string(dialect) + p.Name + "." + GetControllerFileExtension(type);
            const TGCodeSaveResult saved = SaveGCodeFile((folder / file).string(), text);
            if (!saved.Saved) {
                std::cerr << file << ": " << saved.Error << "\n";
                // Files and manifest lines written before this one stay in the folder.
                return 1;
            }
            manifest << ManifestLine(file, p.Events);
        }
    }
    // 0 only when every save succeeded and the manifest stream reported no error.
    return manifest.good() ? 0 : 1;
}

} // namespace
} // namespace kyr5

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: cnc_write_programs <folder>\n";
        // 2 for a usage error, apart from the 1 that WriteAll returns when writing fails.
        return 2;
    }
    return kyr5::WriteAll(argv[1]);
}
