/*
 * Accumulates a TScenario through chained calls. Each setter writes into the single FScenario
 * member and returns the builder, and Build hands out a copy, so one builder can yield several
 * scenarios as it grows. The geometry calls (Static, Spindle, Linear, Circle, GridSetup) each also
 * set Setup, so the last one called decides the setup, while geometry written by earlier calls
 * stays in the scenario. The motion calls append a TMotionSegment to the timeline in call order
 * through Add. No value is checked here; ValidateScenario applies the range checks.
 */
#include "Simulator/ScenarioBuilder.h"

#include <utility>

namespace kyr5 {

// The name is moved in; every other field keeps its TScenario default until a setter changes it.
TScenarioBuilder::TScenarioBuilder(std::string name) {
    FScenario.Name = std::move(name);
}

TScenarioBuilder& TScenarioBuilder::Seed(std::uint64_t seed) {
    FScenario.Seed = seed;
    return *this;
}

TScenarioBuilder& TScenarioBuilder::Static(double x, double y) {
    FScenario.Setup = TSimSetup::Static;
    FScenario.StaticX = x;
    FScenario.StaticY = y;
    return *this;
}

TScenarioBuilder& TScenarioBuilder::Spindle(const TSpindleGeometry& geometry) {
    FScenario.Setup = TSimSetup::Spindle;
    FScenario.Spindle = geometry;
    return *this;
}

TScenarioBuilder& TScenarioBuilder::Linear(const TLinearGeometry& geometry) {
    FScenario.Setup = TSimSetup::Linear;
    FScenario.Linear = geometry;
    return *this;
}

TScenarioBuilder& TScenarioBuilder::Circle(const TCircleGeometry& geometry) {
    FScenario.Setup = TSimSetup::Circle;
    FScenario.Circle = geometry;
    return *this;
}

// Only the distortion is set here; the point count, pitch and timing of a grid come from the Grid
// motion call.
TScenarioBuilder& TScenarioBuilder::GridSetup(double distortionUm) {
    FScenario.Setup = TSimSetup::Grid;
    FScenario.Grid.Distortion = distortionUm;
    return *this;
}

TScenarioBuilder& TScenarioBuilder::Noise(double sigmaUm) {
    FScenario.Air.NoiseUm = sigmaUm;
    return *this;
}

TScenarioBuilder& TScenarioBuilder::Turbulence(double amplitudeUm, double periodMs) {
    FScenario.Air.TurbulenceUm = amplitudeUm;
    FScenario.Air.TurbulencePeriodMs = periodMs;
    return *this;
}

TScenarioBuilder& TScenarioBuilder::WarmUp(double amplitudeXUm, double amplitudeYUm,
                                           double timeConstantMs) {
    // Aggregate assignment follows member order (X amplitude, Y amplitude, then time constant) and
    // replaces the whole drift.
    FScenario.WarmUp = {amplitudeXUm, amplitudeYUm, timeConstantMs};
    return *this;
}

TScenarioBuilder& TScenarioBuilder::SensorRange(double radiusUm) {
    FScenario.SensorRangeUm = radiusUm;
    return *this;
}

TScenarioBuilder& TScenarioBuilder::Add(const TMotionSegment& segment) {
    // Segments are never merged or sorted, so the timeline runs in the order of these calls, and
    // the same segment may be added twice.
    FScenario.Timeline.push_back(segment);
    return *this;
}

TScenarioBuilder& TScenarioBuilder::Hold(double ms) {
    // Designators must follow TMotionSegment's member order, so reordering them breaks
    // compilation; members not named keep their defaults.
    return Add({.Kind = TMotionKind::Hold, .DurationMs = ms});
}

TScenarioBuilder& TScenarioBuilder::Spin(double ms, double rpm) {
    return Add({.Kind = TMotionKind::Spin, .DurationMs = ms, .Rpm = rpm});
}

TScenarioBuilder& TScenarioBuilder::SpinAlongZ(double ms, double rpm, double zTo) {
    // This has the same kind as Spin; MovesZ together with ZTo is what sets it apart from a plain
    // Spin segment.
    return Add(
        {.Kind = TMotionKind::Spin, .DurationMs = ms, .Rpm = rpm, .ZTo = zTo, .MovesZ = true});
}

TScenarioBuilder& TScenarioBuilder::MoveZ(double zTo, double feedMmPerMin) {
    return Add({.Kind = TMotionKind::MoveZ, .ZTo = zTo, .FeedMmPerMin = feedMmPerMin});
}

TScenarioBuilder& TScenarioBuilder::Travel(int axis, double toMm, double feedMmPerMin) {
    return Add(
        {.Kind = TMotionKind::Travel, .FeedMmPerMin = feedMmPerMin, .Axis = axis, .To = toMm});
}

TScenarioBuilder& TScenarioBuilder::SignalMove(double dxUm, double dyUm, double ms) {
    return Add({.Kind = TMotionKind::Signal, .DurationMs = ms, .Dx = dxUm, .Dy = dyUm});
}

TScenarioBuilder& TScenarioBuilder::CirclePath(double turns, int direction, double feedMmPerMin) {
    return Add({.Kind = TMotionKind::Circle,
                .FeedMmPerMin = feedMmPerMin,
                .Direction = direction,
                .Turns = turns});
}

TScenarioBuilder& TScenarioBuilder::Grid(int points, double pitchUm, double moveMs,
                                         double dwellMs) {
    return Add({.Kind = TMotionKind::Grid,
                .GridPoints = points,
                .GridPitch = pitchUm,
                .MoveMs = moveMs,
                .DwellMs = dwellMs});
}

TScenarioBuilder& TScenarioBuilder::BeamOff(double ms) {
    return Add({.Kind = TMotionKind::BeamOff, .DurationMs = ms});
}

TScenarioBuilder& TScenarioBuilder::Loop(bool loop) {
    // This only stores a flag and adds no segment, so it may be called at any point in the chain.
    FScenario.Loop = loop;
    return *this;
}

TScenarioBuilder& TScenarioBuilder::Interruption(double atMs, double durationMs) {
    // Each call adds one more interval; intervals are kept in call order and are not checked for
    // overlap.
    FScenario.BeamInterruptions.push_back({atMs, durationMs});
    return *this;
}

TScenarioBuilder& TScenarioBuilder::RandomInterruptions(double perMinute, double durationMs) {
    FScenario.InterruptionsPerMinute = perMinute;
    FScenario.InterruptionMs = durationMs;
    return *this;
}

TScenarioBuilder& TScenarioBuilder::Faults(const TFaultSpec& faults) {
    // The same fault settings are copied into both units; DetectorSpec or LaserSpec can change
    // either one afterwards.
    FScenario.Detector.Faults = faults;
    FScenario.Laser.Faults = faults;
    return *this;
}

} // namespace kyr5
