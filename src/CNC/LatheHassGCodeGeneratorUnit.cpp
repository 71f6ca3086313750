/*
 * Builds the Hass lathe programs on top of the Hass milling dialect. Feed per minute becomes G98,
 * relative steps use the lathe's incremental letters, and the circular program is removed. Like
 * the other dialects, it is built once on the first Dialect() call and filled by the generateGCode
 * overloads.
 */
#include "CNC/LatheHassGCodeGeneratorUnit.h"

#include "CNC/HassGCodeGeneratorUnit.h"

namespace kyr5 {

namespace {

using V = TGCodeValue;

TGCodeDialect MakeLatheHassDialect() {
    TGCodeDialect d = THassGCodeGeneratorUnit::Dialect();
    d.AxialAutomatic = WithLine(d.AxialAutomatic, 3, {"G98 G01 G21"});
    d.AxialAutomatic = WithLine(d.AxialAutomatic, 4, {"Z%.3f F2000", {V::StartPosition}});
    // Example: start 0, end 100 and 10 stages give fa = floor(10 / 3 x 60) = 200, so the block
    // reads "Z100.000 F200".
    d.AxialAutomatic =
        WithLine(d.AxialAutomatic, 9, {"Z%.3f F%d", {V::EndPosition, V::AutomaticAxialFeed}});
    d.AxialManual.Opening = WithLine(d.AxialManual.Opening, 3, {"G98 G01 G21"});
    d.AxialManual.FirstStageMove = {"%s%.3f F%.0f", {V::AxisZ, V::StartPosition, V::FeedRate}};
    // Later stages move by StageStep with the incremental letter instead of a G91 mode switch. For
    // an axis labelled "Z" and a 5 mm step, this gives "W5.000 F...".
    d.AxialManual.LaterStageMove = {"%s%.3f F%.0f",
                                    {V::IncrementalAxisZ, V::StageStep, V::FeedRate}};
    d.StraightnessAutomatic =
        WithLine(d.StraightnessAutomatic, 6, {"%s%d;", {V::IncrementalAxisX, V::RadialFactor}});
    // Paired with position 6: with X programmed in diameter (a = 2), the tool goes out with "U2;"
    // and comes back with "U-2", one millimetre of radius each way.
    d.StraightnessAutomatic =
        WithLine(d.StraightnessAutomatic, 8, {"%s-%d", {V::IncrementalAxisX, V::RadialFactor}});
    // The travel ends at the end position: the absolute address, not the incremental one.
    d.StraightnessAutomatic =
        WithLine(d.StraightnessAutomatic, 10, {"%s%.3f;", {V::AxisZ, V::RadialEndPosition}});
    d.StraightnessSemiAutomatic = WithLine(d.StraightnessSemiAutomatic, 2, {"G98 G53 G21"});
    // Circular is left empty, so this dialect has no circular program.
    d.Circular.reset();
    return d;
}

} // namespace

std::string TLatheHassGCodeGeneratorUnit::incrementalAxisLetter(const std::string& axisLabel) {
    // Forwards to the shared helper, so this class and the value filler agree on the letters.
    return IncrementalAxisLetter(axisLabel);
}

const TGCodeDialect& TLatheHassGCodeGeneratorUnit::Dialect() {
    static const TGCodeDialect dialect = MakeLatheHassDialect();
    return dialect;
}

std::optional<TGCodeLines>
TLatheHassGCodeGeneratorUnit::generateGCode(const TMeasurementConfig& necesseryData) {
    return GenerateFromDialect(Dialect(), necesseryData);
}

std::optional<TGCodeLines>
TLatheHassGCodeGeneratorUnit::generateGCode(const std::vector<TMeasurementConfig>& necesseryData) {
    return GenerateFromDialect(Dialect(), necesseryData);
}

} // namespace kyr5
