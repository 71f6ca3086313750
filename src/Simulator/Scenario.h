#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kyr5 {

// A scenario describes one simulated measuring set: the machine with its known geometric
// errors, what the machine does over time, both units and the faults of their links.
// Units: positions on the detector in micrometres, machine positions in millimetres, slopes
// in mm/m (micrometres per millimetre), angles in degrees or arc seconds as named, times in
// milliseconds.

// What the laser and the detector are set up to measure.
enum class TSimSetup {
    Static,  // spot at a fixed place
    Spindle, // laser in the turning spindle, detector on the table
    Linear,  // straightness (axis 1) and squareness (axis 2 through the beam-turning optic)
    Circle,  // the machine moves the spot along a circle
    Grid,    // a positioner moves the detector over a calibration grid
};

enum class TMotionKind {
    Hold,    // nothing moves
    Spin,    // the spindle turns at Rpm; Z may move to ZTo at the same time
    MoveZ,   // Z moves to ZTo at FeedMmPerMin (spindle stopped)
    Travel,  // linear axis Axis moves to To at FeedMmPerMin
    Signal,  // sideways signalling move by (Dx, Dy) micrometres and back
    Circle,  // Turns turns along the circle path, Direction +1 counter-clockwise, -1 clockwise
    Grid,    // the positioner visits the GridPoints x GridPoints grid, dwelling at each point
    BeamOff, // the beam is blocked for the segment
};

struct TMotionSegment {
    TMotionKind Kind = TMotionKind::Hold;
    double DurationMs = 0; // Hold, Spin, Signal, BeamOff; Circle when FeedMmPerMin is 0
    double Rpm = 0;
    double ZTo = 0;
    bool MovesZ = false; // Spin: whether ZTo applies
    double FeedMmPerMin = 0;
    int Axis = 1;
    double To = 0;
    double Dx = 0, Dy = 0;
    int Direction = 1;
    double Turns = 1;
    int GridPoints = 3;
    double GridPitch = 1000; // micrometres
    double MoveMs = 1000;
    double DwellMs = 4000;
};

// One harmonic term of a straightness profile: Amplitude micrometres, wavelength PeriodMm.
struct TProfileTerm {
    double Amplitude = 0;
    double PeriodMm = 100;
    double PhaseDeg = 0;
};

struct TSpindleGeometry {
    double CentreX = 0, CentreY = 0; // where the turning axis meets the detector at Z = 0
    double TiltX = 0, TiltY = 0;     // tool-axis errors: centre drift along Z, mm/m
    double Runout = 50;              // radius of the spot's circle, micrometres
    double RunoutPerMm = 0;          // radius growth per millimetre of Z
    double PhaseDeg = 0;             // spot angle at spindle angle 0
    double TrajectoryAmplitude = 0;  // wobble of the axis trajectory around the tilt line
    double TrajectoryPeriodMm = 50;
};

struct TLinearGeometry {
    double StartX = 0, StartY = 0; // spot at position 0 of axis 1
    double SlopeX = 0, SlopeY = 0; // beam-to-axis slope of axis 1, mm/m
    std::vector<TProfileTerm> ProfileX, ProfileY;
    // Axis 2, reached through the beam-turning optic (squareness).
    double SquarenessArcSec = 0; // angle between the axes minus 90 degrees
    double OpticErrorArcSec = 0; // the optic turns the beam by 90 degrees plus this
    double Slope2Y = 0;          // Y slope of axis 2, mm/m
    std::vector<TProfileTerm> Profile2X, Profile2Y;
};

struct TCircleGeometry {
    double CentreX = 0, CentreY = 0;
    double Radius = 2000;
    double Ovality = 0; // two-lobe radius deviation, micrometres
    double OvalityAngleDeg = 0;
    double StartAngleDeg = 0;
};

struct TGridGeometry {
    double Distortion = 0; // detector non-linearity: micrometres at the edge of the range
};

struct TAirGeometry {
    double NoiseUm = 0.5;    // white reading noise, standard deviation
    double TurbulenceUm = 0; // slow drift amplitude
    double TurbulencePeriodMs = 3000;
};

// The laser's beam settling after switch-on as the unit warms up: the spot moves by
// Amplitude * (1 - exp(-t / TimeConstantMs)) from the scenario's start.
struct TWarmUpDrift {
    double AmplitudeX = 0, AmplitudeY = 0; // micrometres, the whole move
    double TimeConstantMs = 600000;
};

struct TInterval {
    double AtMs = 0;
    double DurationMs = 0;
};

struct TFaultSpec {
    double CorruptRate = 0;          // share of bytes sent to the PC with a flipped bit
    double DropRate = 0;             // share of bytes sent to the PC that are lost
    double CorruptInputRate = 0;     // share of bytes from the PC with a flipped bit
    std::vector<TInterval> Silences; // the unit sends nothing in these windows
    double DisconnectAtMs = -1;      // the link drops for good at this time (< 0: never)
};

struct TBatterySpec {
    double StartPercent = 90;
    double DrainPercentPerHour = 10;
    bool Charging = false;
    double TemperatureC = 27.5;
};

struct TUnitSpec {
    bool Enabled = true;
    std::string Serial = "000001"; // six digits, the last characters of the device name
    int FirmwareMajor = 1, FirmwareMinor = 2, FirmwareBuild = 7;
    TBatterySpec Battery;
    TFaultSpec Faults;
    int EepromSize = 256;
    int LaserCurrent = 35; // laser unit: laser current
    double RollDeg = 0;    // mounting roll (the laser's follows the spindle)
    double PitchDeg = 0;
    int Rssi = -60;
    bool AnswerReset = true;   // boot loader answers FirmwareReset
    int ProgrammingStatus = 0; // status byte of the boot loader's end-of-block answer
};

struct TScenario {
    std::string Name = "static";
    std::uint64_t Seed = 1;
    TSimSetup Setup = TSimSetup::Static;
    double StaticX = 0, StaticY = 0;
    double SensorRangeUm = 10000;   // positions beyond this radius are not valid
    double MoveFlagUmPerSample = 0; // > 0: a larger step flags the sample "valid, moving"
    TSpindleGeometry Spindle;
    TLinearGeometry Linear;
    TCircleGeometry Circle;
    TGridGeometry Grid;
    TAirGeometry Air;
    TWarmUpDrift WarmUp;
    std::vector<TMotionSegment> Timeline;
    bool Loop = false;
    std::vector<TInterval> BeamInterruptions;
    double InterruptionsPerMinute = 0; // random beam interruptions
    double InterruptionMs = 200;
    TUnitSpec Detector;
    TUnitSpec Laser;

    TScenario() {
        Detector.Serial = "000001";
        Laser.Serial = "000002";
    }
};

} // namespace kyr5
