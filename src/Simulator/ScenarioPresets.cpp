#include <functional>
#include <map>

#include "Simulator/ScenarioBuilder.h"

namespace kyr5 {

namespace {

TScenario StaticPreset() {
    return TScenarioBuilder("static").Static(150, -80).Noise(0.5).Hold(60000).Loop().Build();
}

// Manual axial measurement: five stages 25 mm apart; at each the spindle turns for 15 s.
TScenario SpindlePreset() {
    TSpindleGeometry g;
    g.CentreX = 120;
    g.CentreY = -80;
    g.TiltX = 0.02;
    g.TiltY = -0.015;
    g.Runout = 40;
    TScenarioBuilder b("spindle");
    b.Spindle(g).Noise(0.5).Turbulence(0.3);
    for (int stage = 0; stage < 5; ++stage)
        b.MoveZ(25.0 * stage, 1500).Hold(3000).Spin(15000, 600).Hold(2000);
    return b.MoveZ(0, 3000).Loop().Build();
}

// Automatic axial measurement: still, then one continuous recording while Z runs from 0 to
// 60 mm in four stages, then still again.
TScenario AxialAutoPreset() {
    TSpindleGeometry g;
    g.CentreX = 60;
    g.CentreY = 40;
    g.TiltX = 0.03;
    g.TiltY = 0.01;
    g.Runout = 35;
    TScenarioBuilder b("axial-auto");
    b.Spindle(g).Noise(0.3).Hold(4000).Spin(7000, 600);
    for (int stage = 1; stage <= 4; ++stage)
        b.SpinAlongZ(2000, 600, 10.0 * stage).Spin(8000, 600);
    return b.SpinAlongZ(2000, 600, 60).Spin(7000, 600).Hold(6000).MoveZ(0, 3000).Loop().Build();
}

TLinearGeometry LinearGeometry() {
    TLinearGeometry g;
    g.SlopeX = 0.012;
    g.SlopeY = -0.008;
    g.ProfileX = {{2.0, 400, 0}};
    g.ProfileY = {{1.5, 300, 90}};
    g.SquarenessArcSec = 6;
    g.OpticErrorArcSec = 1.5;
    g.Profile2X = {{1.0, 250, 0}};
    return g;
}

TScenario StraightnessPreset() {
    return TScenarioBuilder("straightness")
        .Linear(LinearGeometry())
        .Noise(0.4)
        .Turbulence(0.5)
        .Hold(5000)
        .Travel(1, 500, 1000)
        .Hold(5000)
        .Travel(1, 0, 3000)
        .Loop()
        .Build();
}

// Automatic straightness: a sideways signalling move of 1 mm announces the travel.
TScenario StraightnessAutoPreset() {
    return TScenarioBuilder("straightness-auto")
        .Linear(LinearGeometry())
        .Noise(0.4)
        .Hold(4000)
        .SignalMove(1000, 0, 1200)
        .Hold(1000)
        .Travel(1, 300, 600)
        .Hold(5000)
        .Travel(1, 0, 3000)
        .Loop()
        .Build();
}

TScenario SquarenessPreset() {
    return TScenarioBuilder("squareness")
        .Linear(LinearGeometry())
        .Noise(0.4)
        .Hold(10000)
        .Travel(1, 300, 600)
        .Hold(10000)
        .Travel(2, 300, 600)
        .Hold(10000)
        .Travel(1, 0, 3000)
        .Travel(2, 0, 3000)
        .Loop()
        .Build();
}

// Circular measurement: one turn counter-clockwise, a pause, one turn clockwise.
TScenario CirclePreset() {
    TCircleGeometry g;
    g.CentreX = 30;
    g.CentreY = -20;
    g.Radius = 2000;
    g.Ovality = 3;
    g.OvalityAngleDeg = 30;
    return TScenarioBuilder("circle")
        .Circle(g)
        .Noise(0.3)
        .Hold(4000)
        .CirclePath(1, 1, 600)
        .Hold(3000)
        .CirclePath(1, -1, 600)
        .Hold(6000)
        .Loop()
        .Build();
}

TScenario CalibrationPreset() {
    return TScenarioBuilder("calibration")
        .GridSetup(15)
        .Noise(0.3)
        .Hold(3000)
        .Grid(5, 1000, 1000, 4500)
        .Hold(60000)
        .Build();
}

// A laser unit just switched on: the spot settles by 40 um in X and -25 um in Y with a time
// constant of 8 minutes (drift rate below 1 um/min after about 14 minutes).
TScenario WarmUpPreset() {
    return TScenarioBuilder("warm-up")
        .Static(150, -80)
        .Noise(0.3)
        .WarmUp(40, -25, 8 * 60000.0)
        .Hold(60000)
        .Loop()
        .Build();
}

const std::map<std::string, std::function<TScenario()>>& Presets() {
    static const std::map<std::string, std::function<TScenario()>> presets{
        {"static", StaticPreset},
        {"spindle", SpindlePreset},
        {"axial-auto", AxialAutoPreset},
        {"straightness", StraightnessPreset},
        {"straightness-auto", StraightnessAutoPreset},
        {"squareness", SquarenessPreset},
        {"circle", CirclePreset},
        {"calibration", CalibrationPreset},
        {"warm-up", WarmUpPreset}};
    return presets;
}

} // namespace

std::vector<std::string> ScenarioPresetNames() {
    std::vector<std::string> names;
    for (const auto& [name, make] : Presets())
        names.push_back(name);
    return names;
}

bool ScenarioPreset(const std::string& name, TScenario& scenario) {
    const auto it = Presets().find(name);
    if (it == Presets().end())
        return false;
    scenario = it->second();
    return true;
}

} // namespace kyr5
