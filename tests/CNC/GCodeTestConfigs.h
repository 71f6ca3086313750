#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "Common/DecimalSeparator.h"
#include "Records/MeasurementConfig.h"

namespace kyr5::test {

// A set-up as the measurement views leave it: positions in mm (micrometres for circular).
struct TSetup {
    TMeasurementType Type = _mt_axial;
    TPointCaptureMethod Method = pcm_auto;
    double Start = 0.0;
    double End = 0.0;
    int Stages = 2;
    double Step = 0.0;
    double Feed = 2000.0;
    const char* AxisZ = "Z";
    const char* AxisX = "X";
    const char* Spindle = "S";
    int Rpm = 20;
    bool Radial = false;
};

inline TMeasurementConfig MakeConfig(const TSetup& s) {
    TMeasurementConfig c(s.Type);
    c.SetPointCaptureMethod(s.Method);
    c.SetStartPosition(s.Start);
    c.SetEndPosition(s.End);
    c.SetNumberOfStages(s.Stages);
    c.SetStageStep(s.Step);
    c.SetLinearFeedRate(s.Feed);
    c.SetAxisLabelZ(s.AxisZ);
    c.SetAxisLabelX(s.AxisX);
    c.SetSpindleAxis(s.Spindle);
    c.SetSpindleRotationSpeed(s.Rpm);
    c.SetIsRadialAxis(s.Radial);
    return c;
}

// The process-wide decimal separator is ',' (as the application sets it) for the scope.
class TCommaSeparator {
public:
    TCommaSeparator() : FOld(DecimalSeparator()) { SetDecimalSeparator(','); }
    ~TCommaSeparator() { SetDecimalSeparator(FOld); }
    TCommaSeparator(const TCommaSeparator&) = delete;
    TCommaSeparator& operator=(const TCommaSeparator&) = delete;

private:
    char FOld;
};

// The lines of a program written out as one text, one line per '\n'.
inline std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

} // namespace kyr5::test
