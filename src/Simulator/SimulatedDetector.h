#pragma once

#include <functional>

#include "Simulator/SimCalibrationTable.h"
#include "Simulator/SimulatedDevice.h"

namespace kyr5 {

// A reading of the detector as it goes out in a beam-position frame.
struct TDetectorSample {
    double X = 0; // micrometres, after offset, scale and table
    double Y = 0;
    int State = 1;   // 0 valid, 1 not valid, 2 valid while moving
    int Quality = 0; // signal quality 0 .. 255
};

// The beam-position detector: the position stream (StreamData starts it at a rate of 1 to
// 200 samples/s with an averaging band, its empty form stops it; positions go out as
// BeamPosition), offset and scale, raw signal charts and the calibration table.
class TSimulatedDetector final : public TSimulatedDevice {
public:
    static constexpr int kMaxBand = 15;

    TSimulatedDetector(const TUnitSpec& setup, const TMachineModel& machine, double startMs);

    // Share of laser power reaching the detector at a moment (0 = no beam). Set by the set
    // from the laser unit's state; without it the beam is always on.
    void SetBeamPower(std::function<double(double nowMs)> beamPower) {
        FBeamPower = std::move(beamPower);
    }

    TDetectorSample SampleAt(double nowMs) const;

    bool IsStreaming() const { return FStream.IsOn(); }
    int SampleRate() const { return FRate; }
    int Band() const { return FBand; }
    double OffsetX() const { return FOffsetX; }
    double OffsetY() const { return FOffsetY; }
    double ScaleX() const { return FScaleX; }
    double ScaleY() const { return FScaleY; }
    TSimCalibrationTable& CalibrationTable() { return FTable; }

protected:
    void ProduceStreams(double nowMs) override;
    double NextStreamMs() const override { return FStream.NextDueMs(); }
    void OnRestart() override { FStream.Stop(); }

private:
    void OnStream(const TSTDFrame& frame, double nowMs);
    void OnOffsetOrScale(const TSTDFrame& frame, double& x, double& y, double resetValue);
    void OnRawChart(const TSTDFrame& frame, double nowMs);
    bool SpotOnSensor(double nowMs, double& x, double& y) const;

    TSimCalibrationTable FTable;
    std::function<double(double)> FBeamPower;
    TSimPeriodic FStream;
    int FRate = 0;
    int FBand = 0;
    double FOffsetX = 0, FOffsetY = 0;
    double FScaleX = 1, FScaleY = 1;
    double FLastX = 0, FLastY = 0;
};

} // namespace kyr5
