#pragma once

#include <algorithm>
#include <array>

#include "Simulator/SimCommandTable.h"
#include "Simulator/SimPeriodic.h"
#include "Simulator/SimUnitContext.h"

namespace kyr5 {

// The accelerometer of a unit: raw axis samples while the XYZ stream is on, attitude (pitch
// and roll) while a movement-detection stream is on, its mode, the two movement borders and
// the per-axis calibration. The laser unit's roll follows the spindle in the spindle set-up;
// the detector's is its mounting roll.
class TSimAccelerometer {
public:
    static constexpr double kPeriodMs = 50; // 20 samples per second
    static constexpr double kCountsPerG = 1000;

    explicit TSimAccelerometer(const TSimUnitContext& context);

    void Register(TSimCommandTable& table);
    void Produce(double nowMs);
    // When the next sample of either stream falls due (infinity when both are off).
    double NextDueMs() const { return std::min(FXYZ.NextDueMs(), FAttitude.NextDueMs()); }
    // A reset of the unit stops both streams.
    void StopStreams();

    int Mode() const { return FMode; }
    bool IsXYZStreaming() const { return FXYZ.IsOn(); }
    // 0 off, 1 rotation, 2 displacement.
    int MovementDetection() const { return FMovementDetection; }
    int StartBorder() const { return FBorders[0]; }
    int StopBorder() const { return FBorders[1]; }
    float Offset(int axis) const { return FOffset.at(axis); }
    float Scale(int axis) const { return FScale.at(axis); }
    // Raw counts of the three axes at a moment (gravity, sensor bias and noise).
    std::array<int, 3> RawSample(double nowMs) const;

private:
    void OnMode(const TSTDFrame& frame);
    void OnXYZStream(const TSTDFrame& frame, double nowMs);
    void OnMovementStream(const TSTDFrame& frame, double nowMs);
    void OnBorder(const TSTDFrame& frame, int index);
    void OnCalibration(const TSTDFrame& frame);

    const TSimUnitContext& FContext;
    int FMode = 0;
    int FMovementDetection = 0;
    std::array<int, 2> FBorders{50, 20};
    std::array<float, 3> FOffset{0, 0, 0};
    std::array<float, 3> FScale{1000, 1000, 1000};
    TSimPeriodic FXYZ;
    TSimPeriodic FAttitude;
};

} // namespace kyr5
