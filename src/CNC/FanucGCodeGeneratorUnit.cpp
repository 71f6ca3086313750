#include "CNC/FanucGCodeGeneratorUnit.h"

namespace kyr5 {

namespace {

using V = TGCodeValue;

TGCodeDialect MakeFanucDialect() {
    TGCodeDialect d;
    d.AxialAutomatic = {
        {"%"},
        {"O8000 (Axial)"},
        {"G94 G01"},
        // The axis word is Z whatever the measured axis is called; the spindle turns at 60 rpm.
        {"G90 Z%.3f F2000", {V::StartPosition}},
        {"M0 (Press START in software)"},
        {"G4 P2000"},
        {"%s60 M3", {V::SpindleAxis}},
        {"G4 P6000"},
        {"G90 Z%.3f F%d", {V::EndPosition, V::AutomaticAxialFeed}},
        {"G4 P6000"},
        {"M5"},
        {"G4 P2000"},
        {"M0 (Press STOP in software)"},
        {"M30"},
        {"%"},
    };
    d.AxialManual = {
        .Opening = {{"%"}, {"O8000 (Axial)"}, {"G94 G01"}},
        .FirstStageMove = {"G90 %s%.3f F%.0f", {V::AxisZ, V::StartPosition, V::FeedRate}},
        .LaterStageMove = {"G91 %s%.3f F%.0f", {V::AxisZ, V::StageStep, V::FeedRate}},
        .StageBody = {{"M0 (Press START in software)"},
                      {"%s%d M3", {V::SpindleAxis, V::SpindleSpeed}},
                      // P counts milliseconds on Fanuc and Haas.
                      {"G04 P%d", {V::DwellMilliseconds}},
                      {"M0 (Press STOP in software)"}},
        .Closing = {{"M5"}, {"M30"}, {"%"}},
    };
    d.StraightnessAutomatic = {
        {"% Automatic str"},
        {"O8000;"},
        {"G94 G53 G90;"},
        {"G01 %s%.3f F%.0f;", {V::AxisZ, V::StartPosition, V::FeedRate}},
        {"M0;"},
        // The transverse axis moves by a and back: the signal that starts the capture.
        {"G91 %s%d;", {V::AxisX, V::RadialFactor}},
        {"G04 P100;"},
        {"G91 %s-%d", {V::AxisX, V::RadialFactor}},
        {"G04 P1000;"},
        {"G90 %s%.3f;", {V::AxisZ, V::RadialEndPosition}},
        {"M30;"},
        {"%"},
    };
    d.StraightnessSemiAutomatic = {
        {"%"},
        {"O8000 (Straightness);"},
        {"G94;"},
        {"G53;"},
        {"G90;"},
        {"G01 %s%.3f F%.0f;", {V::AxisZ, V::StartPosition, V::FeedRate}},
        {"M0 (Press START in software);"},
        {"%s%.3f;", {V::AxisZ, V::RadialEndPosition}},
        {"M30;"},
        {"%"},
    };
    // #1, #2: start point X, Y; #3: circle radius. Comments inside a block are in parentheses:
    // ';' ends the block on Fanuc and Haas.
    d.Circular = TGCodeTemplate{
        {"O8000 (Circular)"},
        {"#1 = %f (PKT-STARTOWY-X)", {V::CircleStartX}},
        {"#2 = %f (PKT-STARTOWY-Y)", {V::CircleStartY}},
        {"#3 = 1 (ŚRODEK OKRĘGU-X)"},
        {"G90 G01 F200 G17"},
        {"X#1 Y#2"},
        {"G91"},
        {"X#3"},
        {"M0"},
        {"G04 P2000"},
        {"G02 I[-#3] J0"},
        {"G02 I[-#3] J0"},
        {"G02 I[-#3] J0"},
        {"G04 P2000"},
        {"G03 I[-#3] J0"},
        {"G03 I[-#3] J0"},
        {"G03 I[-#3] J0"},
        {"M0"},
        // Back to the start point in a straight line, not under the modal G03 of the circles.
        {"G01 X-#3"},
        {"M30"},
    };
    // Along the first axis, dwell, to the start of the second axis, along it, dwell, back to
    // the first start point.
    d.Squareness = {
        {"%"},
        {"O8000 (Straightness);"},
        {"G94;"},
        {"G53;"},
        {"G90 F%.0f;", {V::FeedRate}},
        {"G01 %s%.3f;", {V::AxisX, V::StartPosition}},
        {"G01 %s%.3f;", {V::AxisZ, V::FirstStartPositionSecondAxis}},
        {"M0;"},
        {"G01 %s%.3f;", {V::AxisX, V::EndPosition}},
        {"G04 P2000;"},
        {"G01 %s%.3f;", {V::SecondAxisZ, V::SecondStartPosition}},
        {"G01 %s%.3f;", {V::SecondAxisX, V::SecondStartPositionFirstAxis}},
        {"M0;"},
        {"G01 %s%.3f;", {V::SecondAxisZ, V::SecondEndPosition}},
        {"G04 P2000;"},
        {"G01 %s%.3f;", {V::AxisX, V::StartPosition}},
        {"G01 %s%.3f;", {V::AxisZ, V::FirstStartPositionSecondAxis}},
        {"M30;"},
        {"%"},
    };
    return d;
}

} // namespace

const TGCodeDialect& TFanucGCodeGeneratorUnit::Dialect() {
    static const TGCodeDialect dialect = MakeFanucDialect();
    return dialect;
}

std::optional<TGCodeLines>
TFanucGCodeGeneratorUnit::generateGCode(const TMeasurementConfig& necesseryData) {
    return GenerateFromDialect(Dialect(), necesseryData);
}

std::optional<TGCodeLines>
TFanucGCodeGeneratorUnit::generateGCode(const std::vector<TMeasurementConfig>& necesseryData) {
    return GenerateFromDialect(Dialect(), necesseryData);
}

} // namespace kyr5
