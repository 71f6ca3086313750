/*
 * Simulates the accelerometer of one unit. Register binds command handlers that store mode,
 * borders and calibration, start or stop two periodic streams, and answer each command through
 * FContext.Out. Produce, called with the current time, emits every sample the streams have due.
 * Raw samples model gravity from the roll the machine reports for this unit's kind and the pitch
 * in the unit's setup, converted to counts with a fixed bias and noise from the seeded generator.
 * Attitude samples report those same angles directly.
 */
#include "Simulator/SimAccelerometer.h"

#include <cmath>
#include <numbers>

#include "Simulator/SimRandom.h"

namespace kyr5 {

namespace {

// Fixed zero-g bias of the simulated sensor per axis, so a calibration has something to find.
constexpr std::array<double, 3> kBias{12, -7, 20};

// Reinterprets a signed count as its 16-bit two's-complement word, e.g. -7 becomes 65529; values
// outside the int16 range wrap.
std::uint16_t Signed16(int value) {
    return static_cast<std::uint16_t>(static_cast<std::int16_t>(value));
}

} // namespace

TSimAccelerometer::TSimAccelerometer(const TSimUnitContext& context) : FContext(context) {}

void TSimAccelerometer::Register(TSimCommandTable& table) {
    // Each handler captures this, so the accelerometer must outlive the table's use of them;
    // StartBorder and StopBorder share OnBorder and pick border 0 or 1.
    table.Set(TCommand::AccelerometerMode, [this](const TSTDFrame& f, double) { OnMode(f); });
    table.Set(TCommand::AccelerometerXYZStream,
              [this](const TSTDFrame& f, double now) { OnXYZStream(f, now); });
    table.Set(TCommand::AccelerometerMovementStream,
              [this](const TSTDFrame& f, double now) { OnMovementStream(f, now); });
    table.Set(TCommand::StartBorder, [this](const TSTDFrame& f, double) { OnBorder(f, 0); });
    table.Set(TCommand::StopBorder, [this](const TSTDFrame& f, double) { OnBorder(f, 1); });
    table.Set(TCommand::AccelerometerCalibration,
              [this](const TSTDFrame& f, double) { OnCalibration(f); });
}

void TSimAccelerometer::OnMode(const TSTDFrame& frame) {
    FMode = frame.Word(1);
    FContext.Out.Emit(frame);
}

void TSimAccelerometer::OnXYZStream(const TSTDFrame& frame, double nowMs) {
    // Any value other than 1 in word 1 stops the XYZ stream.
    if (frame.Word(1) == 1)
        FXYZ.Start(nowMs, kPeriodMs);
    else
        FXYZ.Stop();
    FContext.Out.Emit(frame);
}

// Word 1 = 1 starts, word 2 chooses rotation (1) or displacement (2); an empty frame stops
// both accelerometer streams.
void TSimAccelerometer::OnMovementStream(const TSTDFrame& frame, double nowMs) {
    if (frame.Word(1) == 1 && (frame.Word(2) == 1 || frame.Word(2) == 2)) {
        FMovementDetection = frame.Word(2);
        FAttitude.Start(nowMs, kPeriodMs);
    } else {
        // A stop, or a detection mode other than 1 or 2, clears the mode and ends both streams, so
        // it also cancels an XYZ stream started by its own command.
        StopStreams();
    }
    FContext.Out.Emit(frame);
}

void TSimAccelerometer::StopStreams() {
    FMovementDetection = 0;
    FAttitude.Stop();
    FXYZ.Stop();
}

// Read: frame id 0; write: frame id 1 with word 1 = value. The answer carries the border in
// word 2, with the request's header.
void TSimAccelerometer::OnBorder(const TSTDFrame& frame, int index) {
    // Any frame id other than 1 is a read and leaves the border unchanged.
    if (frame.FrameId() == 1)
        FBorders.at(index) = frame.Word(1);
    FContext.Out.Emit(TSTDFrame::MakeWords(frame.Command(), frame.FrameId(), frame.DeviceId(), 0,
                                           static_cast<std::uint16_t>(FBorders.at(index)), 0, 0));
}

// Write (frame id 1) carries the minimum and maximum of an axis; the unit keeps the offset
// (their middle) and scale (half their span) and answers with those, as a read does.
void TSimAccelerometer::OnCalibration(const TSTDFrame& frame) {
    const int axis = frame.DeviceId();
    // The device id selects axis 0..2; a larger id is only echoed back.
    if (axis > 2) {
        FContext.Out.Emit(frame);
        return;
    }
    if (frame.FrameId() == 1) {
        const float minimum = frame.Float(1);
        const float maximum = frame.Float(2);
        // Example: minimum -1000 and maximum 1020 store offset 10 and scale 1010.
        FOffset.at(axis) = (minimum + maximum) / 2;
        FScale.at(axis) = (maximum - minimum) / 2;
    }
    FContext.Out.Emit(TSTDFrame::MakeFloats(TCommand::AccelerometerCalibration, frame.FrameId(),
                                            axis, FOffset.at(axis), FScale.at(axis)));
}

std::array<int, 3> TSimAccelerometer::RawSample(double nowMs) const {
    const double t = FContext.ScenarioMs(nowMs);
    const bool laser = FContext.Kind == TSimUnitKind::Laser;
    const double roll =
        (laser ? FContext.Machine.LaserRollDeg(t) : FContext.Machine.DetectorRollDeg(t)) *
        std::numbers::pi / 180;
    const double pitch = FContext.Setup.PitchDeg * std::numbers::pi / 180;
    // For roll and pitch 0 this vector is (0, 0, 1), so Z reads about kCountsPerG + 20 counts,
    // while X and Y read about their biases of 12 and -7.
    const std::array<double, 3> g{-std::sin(pitch), std::sin(roll) * std::cos(pitch),
                                  std::cos(roll) * std::cos(pitch)};
    // The time in whole microseconds indexes the noise, so a sample at the same nowMs always gets
    // the same noise; each axis draws from its own stream, StreamBase()+10+i.
    const auto index = static_cast<std::uint64_t>(std::llround(nowMs * 1000));
    std::array<int, 3> raw{};
    for (std::size_t i = 0; i < 3; ++i) {
        const double noise =
            3 * TSimRandom::Gaussian(FContext.Seed(), FContext.StreamBase() + 10 + i, index);
        raw[i] = static_cast<int>(std::lround(g[i] * kCountsPerG + kBias[i] + noise));
    }
    return raw;
}

void TSimAccelerometer::Produce(double nowMs) {
    double due = 0;
    // Both loops drain every sample due up to nowMs, so a long gap between calls emits a burst of
    // catch-up samples, each stamped and computed at its own due time.
    while (FXYZ.NextDue(nowMs, due)) {
        FContext.Out.Stamp(due);
        const auto raw = RawSample(due);
        // Temperature goes out in tenths of a degree, e.g. 23.5 °C becomes 235.
        const int temperature =
            static_cast<int>(std::lround(FContext.Setup.Battery.TemperatureC * 10));
        FContext.Out.Emit(TSTDFrame::MakeWords(TCommand::AccelerometerSample, 0, 0,
                                               Signed16(raw[0]), Signed16(raw[1]), Signed16(raw[2]),
                                               Signed16(temperature)));
    }
    while (FAttitude.NextDue(nowMs, due)) {
        FContext.Out.Stamp(due);
        const double t = FContext.ScenarioMs(due);
        const bool laser = FContext.Kind == TSimUnitKind::Laser;
        const double roll =
            laser ? FContext.Machine.LaserRollDeg(t) : FContext.Machine.DetectorRollDeg(t);
        // Attitude carries the model's pitch and roll directly in degrees, without the bias and
        // noise of the raw stream.
        FContext.Out.Emit(TSTDFrame::MakeFloats(TCommand::Attitude, 0, 0,
                                                static_cast<float>(FContext.Setup.PitchDeg),
                                                static_cast<float>(roll)));
    }
}

} // namespace kyr5
