/*
 * Keeps one device's accelerometer state under FLock. Frame handlers write it through the setters,
 * and readers on other threads take copies through Snapshot. The Send and Read methods only build
 * frames for the transmitter and do nothing without one; replies come back through the device's
 * dispatch into the setters. Calibrating runs in this order: ClearMinMax, then CalcMinMax(true)
 * while AddRawXYZ samples arrive, then SendCalibrationData to write the extremes to the device.
 */
#include "Device/Accelerometer.h"

#include <algorithm>

namespace kyr5 {

namespace {

// Sentinels at the far ends of int, so the first tracked sample replaces both the maximum and the
// minimum of each axis.
constexpr int kNoMaximum = -2147483647;
constexpr int kNoMinimum = 2147483647;

// Keeps the low 16 bits, so a negative value wraps, for example -1 becomes 65535.
std::uint16_t Word(int value) {
    return static_cast<std::uint16_t>(value);
}

} // namespace

TAccelerometer::TAccelerometer(TL2DTransmitter* transmitter, TClock& clock)
    : TDeviceRecord(transmitter), FClock(clock) {}

TAccelerometerValues TAccelerometer::Snapshot() const {
    std::lock_guard lock(FLock);
    return FValues;
}

// The mode travels in the first data word and the other words are zero.
void TAccelerometer::SendChangeModeFrame(int mode) {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::AccelerometerMode, 0, 0, Word(mode), Word(0), Word(0),
                                Word(0));
    }
}

void TAccelerometer::SendStartXYZStreamFrame() {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::AccelerometerXYZStream, 0, 0, Word(1), Word(0), Word(0),
                                Word(0));
    }
}

// Rotation and displacement share one command and differ in the second word, 1 or 2. The stop
// request below sends that same command with no data words.
void TAccelerometer::SendStartXYZStreamRotationFrame() {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::AccelerometerMovementStream, 0, 0, Word(1), Word(1),
                                Word(0), Word(0));
    }
}

void TAccelerometer::SendStartXYZStreamDisplacementFrame() {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::AccelerometerMovementStream, 0, 0, Word(1), Word(2),
                                Word(0), Word(0));
    }
}

void TAccelerometer::SendStopXYZStreamFrame() {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::AccelerometerMovementStream, 0, 0);
    }
}

// The second argument is 1 when writing a border with its value, and 0 in the Read methods, which
// send no value. The device's reply returns through the border handlers into SetStartBorderValue
// and SetStopBorderValue.
void TAccelerometer::SendStartBorder(int Value) {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::StartBorder, 1, 0, Word(Value), Word(0), Word(0),
                                Word(0));
    }
}

void TAccelerometer::SendStopBorder(int value) {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::StopBorder, 1, 0, Word(value), Word(0), Word(0), Word(0));
    }
}

void TAccelerometer::ReadStartBorder() {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::StartBorder, 0, 0);
    }
}

void TAccelerometer::ReadStopBorder() {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::StopBorder, 0, 0);
    }
}

// One snapshot supplies all three frames, so samples arriving during the sleeps cannot mix
// different extremes. The axis goes in the third argument. If extremes were never tracked, the
// sentinels are sent, converted to float.
void TAccelerometer::SendCalibrationData() {
    if (FTransmitter == nullptr) {
        return;
    }
    const TAccelerometerValues values = Snapshot();
    const int minimum[3] = {values.FMinX, values.FMinY, values.FMinZ};
    const int maximum[3] = {values.FMaxX, values.FMaxY, values.FMaxZ};
    for (int axis = 0; axis < 3; ++axis) {
        if (axis > 0) {
            FClock.SleepMs(kCalibrationFrameGapMs);
        }
        FTransmitter->SendFrame(TCommand::AccelerometerCalibration, 1, axis,
                                static_cast<float>(minimum[axis]),
                                static_cast<float>(maximum[axis]));
    }
}

// The three read requests go out back to back, without the gap used when writing.
void TAccelerometer::ReadCalibrationData() {
    if (FTransmitter == nullptr) {
        return;
    }
    for (int axis = 0; axis < 3; ++axis) {
        FTransmitter->SendFrame(TCommand::AccelerometerCalibration, 0, axis);
    }
}

// Caller must hold FLock.
void TAccelerometer::ClearMinMaxLocked() {
    FValues.FMaxX = FValues.FMaxY = FValues.FMaxZ = kNoMaximum;
    FValues.FMinX = FValues.FMinY = FValues.FMinZ = kNoMinimum;
}

void TAccelerometer::ClearMinMax() {
    std::lock_guard lock(FLock);
    ClearMinMaxLocked();
}

void TAccelerometer::CalcMinMax(bool calculate) {
    std::lock_guard lock(FLock);
    FValues.FIsCalculatingMinMax = calculate;
}

// Resets the extremes and zeroes all offsets and scales as well.
void TAccelerometer::ClearCalibValues() {
    std::lock_guard lock(FLock);
    ClearMinMaxLocked();
    FValues.FXOffset = FValues.FXScale = 0;
    FValues.FYOffset = FValues.FYScale = 0;
    FValues.FZOffset = FValues.FZScale = 0;
}

void TAccelerometer::SetOffsetAndScale(int axis, float offset, float scale) {
    std::lock_guard lock(FLock);
    switch (axis) {
    case 0:
        FValues.FXOffset = offset;
        FValues.FXScale = scale;
        break;
    case 1:
        FValues.FYOffset = offset;
        FValues.FYScale = scale;
        break;
    case 2:
        FValues.FZOffset = offset;
        FValues.FZScale = scale;
        break;
    default:
        break;
    }
}

// The latest sample is always kept. The extremes move only while tracking is on.
void TAccelerometer::AddRawXYZ(int ax, int ay, int az, int atmp) {
    std::lock_guard lock(FLock);
    FValues.FX = ax;
    FValues.FY = ay;
    FValues.FZ = az;
    FValues.FTmp = atmp;
    if (FValues.FIsCalculatingMinMax) {
        FValues.FMaxX = std::max(FValues.FMaxX, ax);
        FValues.FMaxY = std::max(FValues.FMaxY, ay);
        FValues.FMaxZ = std::max(FValues.FMaxZ, az);
        FValues.FMinX = std::min(FValues.FMinX, ax);
        FValues.FMinY = std::min(FValues.FMinY, ay);
        FValues.FMinZ = std::min(FValues.FMinZ, az);
    }
}

void TAccelerometer::SetAttitude(double pitch, double roll) {
    std::lock_guard lock(FLock);
    FValues.FPitch = pitch;
    FValues.FRoll = roll;
}

void TAccelerometer::SetStartBorderValue(int value) {
    std::lock_guard lock(FLock);
    FValues.FStartBorder = value;
}

void TAccelerometer::SetStopBorderValue(int value) {
    std::lock_guard lock(FLock);
    FValues.FStopBorder = value;
}

} // namespace kyr5
