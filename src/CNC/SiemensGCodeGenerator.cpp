/*
 * Builds the Siemens dialect. Most templates are written out in full; the circular one is taken
 * from Fanuc with its header and start-parameter lines changed. Every program is then
 * block-numbered through the Finish hook. Dialect() builds this once and keeps it, and the
 * generateGCode overloads fill it from one set-up or from the two of a squareness program.
 */
#include "CNC/SiemensGCodeGenerator.h"

#include "CNC/FanucGCodeGeneratorUnit.h"
#include "Common/Format.h"

namespace kyr5 {

namespace {

using V = TGCodeValue;

TGCodeDialect MakeSiemensDialect() {
    TGCodeDialect d;
    // "G4 F" counts seconds here. The automatic axial program starts the spindle at 60 rpm, waits
    // 6 s, travels to the end at the automatic feed fa, then waits 6 s before stopping the
    // spindle.
    d.AxialAutomatic = {
        {"%MPF 1000"},
        {"G94 G71 G01"},
        {"G90 %s%.3f F2000", {V::AxisZ, V::StartPosition}},
        {"M0; Press START in software"},
        {"G4 F2"},
        {"%s=60 M3", {V::SpindleAxis}},
        {"G4 F6"},
        {"G90 %s%.3f F%d", {V::AxisZ, V::EndPosition, V::AutomaticAxialFeed}},
        {"G4 F6"},
        {"M5"},
        {"G4 F2"},
        {"M0; Press STOP in software"},
        {"M30"},
    };
    // Each stage moves absolutely the first time and with G91 afterwards. It then waits at M0 for
    // the operator, starts the spindle at the set speed and dwells p seconds before the next M0.
    d.AxialManual = {
        .Opening = {{"%MPF 1000"}, {"G94 G71 G01"}},
        .FirstStageMove = {"G90 %s%.3f F%.0f", {V::AxisZ, V::StartPosition, V::FeedRate}},
        .LaterStageMove = {"G91 %s%.3f F%.0f", {V::AxisZ, V::StageStep, V::FeedRate}},
        .StageBody = {{"M0; Press START in software"},
                      {"%s=%d M3", {V::SpindleAxis, V::SpindleSpeed}},
                      {"G4 F%.0f", {V::DwellSeconds}},
                      {"M0; Press STOP in software"}},
        .Closing = {{"M5"}, {"M30"}},
    };
    // The tool steps out and back on X by a millimetres in G91, with 0.1 s and 1 s dwells, then
    // travels absolutely to a x end.
    d.StraightnessAutomatic = {
        {"%MPF 1000"},
        {"G94 G53 G90;"},
        {"G1 %s%.3f F%.0f;", {V::AxisZ, V::StartPosition, V::FeedRate}},
        {"M0;"},
        {"G91 %s%d;", {V::AxisX, V::RadialFactor}},
        {"G4 F0.1;"},
        {"G91 %s-%d", {V::AxisX, V::RadialFactor}},
        {"G4 F1;"},
        {"G90 %s%.3f;", {V::AxisZ, V::RadialEndPosition}},
        {"M30;"},
    };
    // No header line: the block numbers start on "G53".
    d.StraightnessSemiAutomatic = {
        {"G94 G71"},
        {"G53"},
        {"G90"},
        {"G1 %s%.3f F%.0f", {V::AxisZ, V::StartPosition, V::FeedRate}},
        {"M0; Press START in software!!!"},
        {"%s%.3f", {V::AxisZ, V::RadialEndPosition}},
        {"M30"},
    };
    // Dereferences Fanuc's optional circular template, so the Fanuc dialect must have one when
    // this runs.
    d.Circular = WithLine(*TFanucGCodeGeneratorUnit::Dialect().Circular, 1, {"%MPF 1000"});
    // A Siemens comment starts with ';' and runs to the end of the block.
    d.Circular = WithLine(*d.Circular, 2, {"#1 = %f;PKT-STARTOWY-X", {V::CircleStartX}});
    d.Circular = WithLine(*d.Circular, 3, {"#2 = %f ;PKT-STARTOWY-Y", {V::CircleStartY}});
    d.Circular = WithLine(*d.Circular, 4, {"#3 = 1;ŚRODEK OKRĘGU-X"});
    // The squareness program measures along c0's X axis from start to end, dwells 2 s, then
    // measures along c1's axes. It ends back at c0's start position on both axes.
    d.Squareness = {
        {"%MPF 1000"},
        {"G94 G71"},
        {"G53"},
        {"G90"},
        {"G90 F%.0f", {V::FeedRate}},
        {"G1 %s%.3f", {V::AxisX, V::StartPosition}},
        {"G1 %s%.3f", {V::AxisZ, V::FirstStartPositionSecondAxis}},
        {"M0"},
        {"G1 %s%.3f", {V::AxisX, V::EndPosition}},
        {"G4 F2"},
        {"G0 %s%.3f", {V::SecondAxisZ, V::SecondStartPosition}},
        {"G1 %s%.3f", {V::SecondAxisX, V::SecondStartPositionFirstAxis}},
        {"M0"},
        {"G1 %s%.3f", {V::SecondAxisZ, V::SecondEndPosition}},
        {"G4 F2"},
        {"G1 %s%.3f", {V::AxisX, V::StartPosition}},
        {"G1 %s%.3f", {V::AxisZ, V::FirstStartPositionSecondAxis}},
        {"M30"},
    };
    // The numbering relies on each program's first line being a header, which it leaves
    // unnumbered.
    d.Finish = &TSiemensGCodeGenerator::addLineNumbers;
    return d;
}

} // namespace

void TSiemensGCodeGenerator::addLineNumbers(TGCodeLines& lines) {
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // Example: for a 4-line program, index 0 stays as it is and indices 1, 2 and 3 become N10,
        // N15 and N20. An empty or one-line program is left unchanged.
        lines[i] = Format("N%d %s", static_cast<std::int64_t>(5 * i + 5), lines[i]);
    }
}

const TGCodeDialect& TSiemensGCodeGenerator::Dialect() {
    static const TGCodeDialect dialect = MakeSiemensDialect();
    return dialect;
}

std::optional<TGCodeLines>
TSiemensGCodeGenerator::generateGCode(const TMeasurementConfig& necesseryData) {
    return GenerateFromDialect(Dialect(), necesseryData);
}

std::optional<TGCodeLines>
TSiemensGCodeGenerator::generateGCode(const std::vector<TMeasurementConfig>& necesseryData) {
    return GenerateFromDialect(Dialect(), necesseryData);
}

} // namespace kyr5
