/*
 * Builds the Hass milling programs by copying the Fanuc dialect and changing a few of its lines,
 * mostly to add metric mode G21 to the set-up blocks. The dialect is built once, on the first
 * Dialect() call, and shared by every later call. Both generateGCode overloads fill it through the
 * shared template filler, from one set-up or from the two of a squareness program.
 */
#include "CNC/HassGCodeGeneratorUnit.h"

#include "CNC/FanucGCodeGeneratorUnit.h"

namespace kyr5 {

namespace {

using V = TGCodeValue;

TGCodeDialect MakeHassDialect() {
    TGCodeDialect d = TFanucGCodeGeneratorUnit::Dialect();
    // The block at position 3 of the axial program becomes feed per minute (G94), linear move
    // (G01) and metric (G21); the other Fanuc lines stay as they are.
    d.AxialAutomatic = WithLine(d.AxialAutomatic, 3, {"G94 G01 G21"});
    d.AxialManual.Opening = WithLine(d.AxialManual.Opening, 3, {"G94 G01 G21"});
    d.Squareness = WithLineInserted(d.Squareness, 4, {"G21;"});
    d.StraightnessAutomatic = WithLine(d.StraightnessAutomatic, 3, {"G94 G53 G21;"});
    d.StraightnessAutomatic = WithLine(
        d.StraightnessAutomatic, 4, {"%s%.3f F%.0f;", {V::AxisZ, V::StartPosition, V::FeedRate}});
    // The travel keeps Fanuc's absolute move: it ends at the end position whatever the start.
    d.StraightnessSemiAutomatic = {
        {"O8000"},
        {"G00 G90 G53 G21"},
        {"G01 %s%.3f F%.0f;", {V::AxisZ, V::StartPosition, V::FeedRate}},
        {"M0"},
        {"%s%.3f", {V::AxisZ, V::RadialEndPosition}},
        {"M30"},
    };
    return d;
}

} // namespace

const TGCodeDialect& THassGCodeGeneratorUnit::Dialect() {
    // The local static is built once, on the first call, from the Fanuc dialect as it is at that
    // moment.
    static const TGCodeDialect dialect = MakeHassDialect();
    return dialect;
}

std::optional<TGCodeLines>
THassGCodeGeneratorUnit::generateGCode(const TMeasurementConfig& necesseryData) {
    return GenerateFromDialect(Dialect(), necesseryData);
}

std::optional<TGCodeLines>
THassGCodeGeneratorUnit::generateGCode(const std::vector<TMeasurementConfig>& necesseryData) {
    return GenerateFromDialect(Dialect(), necesseryData);
}

} // namespace kyr5
