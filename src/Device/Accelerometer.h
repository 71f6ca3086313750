#pragma once

#include <cstdint>

#include "Common/Clock.h"
#include "Device/DeviceRecord.h"

namespace kyr5 {

enum class TMeasurementState : std::uint8_t { _waiting, _started, _moving, _stopped };

struct TAccelerometerValues {
    double FPitch = 0;
    double FRoll = 0;
    int FX = 0; // raw axes
    int FY = 0;
    int FZ = 0;
    int FStartBorder = 0; // movement detection thresholds
    int FStopBorder = 0;
    int FTmp = 0; // raw temperature
    double FDisplacement = 0;
    TMeasurementState FMeasurementState = TMeasurementState::_waiting;
    int FMaxX = 0; // running extremes
    int FMaxY = 0;
    int FMaxZ = 0;
    int FMinX = 0;
    int FMinY = 0;
    int FMinZ = 0;
    bool FIsCalculatingMinMax = false;
    float FXOffset = 0; // calibration of the three axes
    float FXScale = 0;
    float FYOffset = 0;
    float FYScale = 0;
    float FZOffset = 0;
    float FZScale = 0;
};

// The accelerometer of a device: raw samples, attitude, movement thresholds, calibration.
class TAccelerometer final : public TDeviceRecord {
public:
    // Gap between the three calibration frames of SendCalibrationData.
    static constexpr std::uint64_t kCalibrationFrameGapMs = 50;

    TAccelerometer(TL2DTransmitter* transmitter, TClock& clock);

    TAccelerometerValues Snapshot() const;

    void SendChangeModeFrame(int mode);
    void SendStartXYZStreamFrame();
    void SendStartXYZStreamRotationFrame();
    void SendStartXYZStreamDisplacementFrame();
    void SendStopXYZStreamFrame();
    void SendStartBorder(int Value);
    void SendStopBorder(int value);
    void ReadStartBorder();
    void ReadStopBorder();
    // Writes the tracked extremes of X, Y and Z as the calibration (minimum, maximum), one
    // frame per axis, 50 ms apart; blocks the caller for 100 ms.
    void SendCalibrationData();
    void ReadCalibrationData();

    void ClearMinMax();
    // Starts (or stops) tracking the extremes of the raw samples.
    void CalcMinMax(bool calculate = true);
    void ClearCalibValues();
    // Axis 0, 1, 2 = X, Y, Z; other axes are ignored.
    void SetOffsetAndScale(int axis, float offset, float scale);
    void AddRawXYZ(int ax, int ay, int az, int atmp);
    void SetAttitude(double pitch, double roll);
    void SetStartBorderValue(int value);
    void SetStopBorderValue(int value);

private:
    void ClearMinMaxLocked();

    TClock& FClock;
    TAccelerometerValues FValues;
};

} // namespace kyr5
