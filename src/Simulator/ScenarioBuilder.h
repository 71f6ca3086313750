#pragma once

#include <string>
#include <vector>

#include "Simulator/Scenario.h"

namespace kyr5 {

// Builds a scenario in code: geometry first, then the motions in the order the machine
// makes them.
//   TScenario s = TScenarioBuilder("spindle").Seed(7).Spindle(geometry)
//                     .Hold(2000).Spin(10000, 600).Build();
class TScenarioBuilder {
public:
    explicit TScenarioBuilder(std::string name = "scenario");

    TScenarioBuilder& Seed(std::uint64_t seed);
    TScenarioBuilder& Static(double x, double y);
    TScenarioBuilder& Spindle(const TSpindleGeometry& geometry);
    TScenarioBuilder& Linear(const TLinearGeometry& geometry);
    TScenarioBuilder& Circle(const TCircleGeometry& geometry);
    TScenarioBuilder& GridSetup(double distortionUm = 0);
    TScenarioBuilder& Noise(double sigmaUm);
    TScenarioBuilder& Turbulence(double amplitudeUm, double periodMs = 3000);
    TScenarioBuilder& WarmUp(double amplitudeXUm, double amplitudeYUm, double timeConstantMs);
    TScenarioBuilder& SensorRange(double radiusUm);

    TScenarioBuilder& Hold(double ms);
    TScenarioBuilder& Spin(double ms, double rpm);
    TScenarioBuilder& SpinAlongZ(double ms, double rpm, double zTo);
    TScenarioBuilder& MoveZ(double zTo, double feedMmPerMin);
    TScenarioBuilder& Travel(int axis, double toMm, double feedMmPerMin);
    TScenarioBuilder& SignalMove(double dxUm, double dyUm, double ms);
    TScenarioBuilder& CirclePath(double turns, int direction, double feedMmPerMin);
    TScenarioBuilder& Grid(int points, double pitchUm, double moveMs, double dwellMs);
    TScenarioBuilder& BeamOff(double ms);
    TScenarioBuilder& Loop(bool loop = true);

    TScenarioBuilder& Interruption(double atMs, double durationMs);
    TScenarioBuilder& RandomInterruptions(double perMinute, double durationMs);
    TScenarioBuilder& Faults(const TFaultSpec& faults); // both units
    TUnitSpec& DetectorSpec() { return FScenario.Detector; }
    TUnitSpec& LaserSpec() { return FScenario.Laser; }

    TScenario Build() const { return FScenario; }

private:
    TScenarioBuilder& Add(const TMotionSegment& segment);
    TScenario FScenario;
};

// Ready-made scenarios for trying the program and for training: "static", "spindle",
// "axial-auto", "straightness", "straightness-auto", "squareness", "circle", "calibration".
std::vector<std::string> ScenarioPresetNames();
// False when the name is unknown.
bool ScenarioPreset(const std::string& name, TScenario& scenario);

} // namespace kyr5
