#pragma once

#include <cstdint>
#include <vector>

#include "Simulator/Scenario.h"

namespace kyr5 {

// Where the machine is at one moment.
struct TMachineState {
    double SpindleAngle = 0; // radians
    double SpindleRpm = 0;
    double Z = 0;        // mm
    int Axis = 1;        // linear axis last travelled
    double AxisPos1 = 0; // mm
    double AxisPos2 = 0; // mm
    double LateralX = 0; // signalling move offset, micrometres
    double LateralY = 0;
    double CirclePhase = 0; // radians
    double GridX = 0;       // positioner target, micrometres
    double GridY = 0;
    bool BeamBlocked = false;
};

// The beam spot on the detector as the machine puts it there (before the detector's own
// distortion, offset, scale and table), micrometres.
struct TSpot {
    double X = 0;
    double Y = 0;
    bool Blocked = false;
};

// The simulated machine: a timeline of motions over a geometry with known errors. Every
// reading is a pure function of the time since the scenario started, so runs repeat exactly.
class TMachineModel {
public:
    explicit TMachineModel(const TScenario& scenario);

    const TScenario& Scenario() const { return FScenario; }
    // Length of one pass of the timeline.
    double DurationMs() const { return FDurationMs; }

    TMachineState StateAt(double tMs) const;
    // Spot without air (the machine's geometry only).
    TSpot GeometricSpotAt(double tMs) const;
    // Spot with air turbulence and reading noise; blocked while the beam is interrupted.
    TSpot SpotAt(double tMs) const;
    bool BeamInterrupted(double tMs) const;

    // Roll of each unit, degrees; the laser turns with the spindle in the spindle set-up.
    double LaserRollDeg(double tMs) const;
    double DetectorRollDeg(double tMs) const;

    // Noise streams of the counter-based generator.
    enum TStream : std::uint64_t {
        kNoiseX = 1,
        kNoiseY,
        kTurbulenceX,
        kTurbulenceY,
        kInterruptions,
        kRollNoise,
        kAccelNoise,
        kFirstFree = 100
    };

private:
    struct TCompiled {
        double Start = 0;
        double End = 0;
        TMotionSegment Segment;
        TMachineState From;
        TMachineState To;
    };

    void Compile();
    double SegmentDuration(const TMotionSegment& segment, const TMachineState& from) const;
    TMachineState EndState(const TMotionSegment& segment, const TMachineState& from) const;
    TMachineState Interpolate(const TCompiled& compiled, double tMs) const;
    double TimelineTime(double tMs) const;
    double Turbulence(double tMs, std::uint64_t stream) const;

    TSpot SpindleSpot(const TMachineState& state) const;
    TSpot LinearSpot(const TMachineState& state) const;
    TSpot CircleSpot(const TMachineState& state) const;

    TScenario FScenario;
    std::vector<TCompiled> FSegments;
    double FDurationMs = 0;
    TMachineState FStartState;
};

// Converts micrometres per millimetre (mm/m) to arc seconds and back.
double SlopeToArcSec(double mmPerM);
double ArcSecToSlope(double arcSec);

} // namespace kyr5
