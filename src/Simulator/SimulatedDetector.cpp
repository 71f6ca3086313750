/*
 * Models the detector unit on top of the common simulated device. The constructor registers the
 * calibration table's commands and sets handlers for stream control, offset, scale and raw charts
 * in the device's command table. A sample comes from the machine model's spot position: it is
 * averaged over the band, and invalid when the spot is blocked, off the sensor or the beam is
 * weak. A valid sample is then distorted, offset, scaled and corrected by the table. The base
 * device calls ProduceStreams as time advances, which emits one beam-position frame for each due
 * stream tick, stamped at that tick.
 */
#include "Simulator/SimulatedDetector.h"

#include <algorithm>
#include <cmath>

namespace kyr5 {

TSimulatedDetector::TSimulatedDetector(const TUnitSpec& setup, const TMachineModel& machine,
                                       double startMs)
    : TSimulatedDevice(TSimUnitKind::Detector, setup, machine, startMs), FTable(Context()) {
    FTable.Register(Table());
    Table().Set(TCommand::StreamData, [this](const TSTDFrame& f, double now) { OnStream(f, now); });
    Table().Set(TCommand::Offset,
                [this](const TSTDFrame& f, double) { OnOffsetOrScale(f, FOffsetX, FOffsetY, 0); });
    Table().Set(TCommand::Scale,
                [this](const TSTDFrame& f, double) { OnOffsetOrScale(f, FScaleX, FScaleY, 1); });
    Table().Set(TCommand::ChartRawData,
                [this](const TSTDFrame& f, double now) { OnRawChart(f, now); });
}

// Start: word 1 = 1, word 2 = rate, word 3 = band; anything else stops the stream.
void TSimulatedDetector::OnStream(const TSTDFrame& frame, double nowMs) {
    // The request is echoed before the stream changes, whether it starts or stops it.
    Context().Out.Emit(frame);
    if (frame.Word(1) != 1) {
        FStream.Stop();
        return;
    }
    // The rate is clamped to 1..200, so 0 becomes 1; the period is 1000 / rate ms, so 50 samples/s
    // gives 20 ms. A band above 15 becomes 15.
    FRate = std::clamp<int>(frame.Word(2), 1, 200);
    FBand = std::min<int>(frame.Word(3), kMaxBand);
    FStream.Start(nowMs, 1000.0 / FRate);
}

// Frame id 0 reads, 1 writes (floats X, Y); a write whose words 1 and 2 are 65535 resets.
// The answer, with the request's header, carries the values now held.
void TSimulatedDetector::OnOffsetOrScale(const TSTDFrame& frame, double& x, double& y,
                                         double resetValue) {
    // Any frame id other than 1 only reports the values. A reset sets 0 for the offset and 1 for
    // the scale.
    if (frame.FrameId() == 1) {
        if (frame.Word(1) == 0xFFFF && frame.Word(2) == 0xFFFF) {
            x = y = resetValue;
        } else {
            x = frame.Float(1);
            y = frame.Float(2);
        }
    }
    Context().Out.Emit(TSTDFrame::MakeFloats(frame.Command(), frame.FrameId(), frame.DeviceId(),
                                             static_cast<float>(x), static_cast<float>(y)));
}

bool TSimulatedDetector::SpotOnSensor(double nowMs, double& x, double& y) const {
    const TScenario& scenario = Context().Machine.Scenario();
    // The band averages band + 1 readings spread over one sample period.
    const int readings = FBand + 1;
    // With the stream off, a 10 ms period is assumed.
    const double period = FStream.IsOn() ? FStream.PeriodMs() : 10.0;
    x = y = 0;
    for (int j = 0; j < readings; ++j) {
        const TSpot spot =
            Context().Machine.SpotAt(Context().ScenarioMs(nowMs - j * period / readings));
        if (spot.Blocked)
            return false;
        x += spot.X / readings;
        y += spot.Y / readings;
    }
    const double r = std::hypot(x, y);
    // The range check uses the averaged position, before distortion.
    if (r > scenario.SensorRangeUm)
        return false;
    // Non-linearity of the sensor, growing with the square of the distance from its centre.
    const double k = scenario.Grid.Distortion / (scenario.SensorRangeUm * scenario.SensorRangeUm);
    x += k * r * x;
    y += k * r * y;
    return true;
}

TDetectorSample TSimulatedDetector::SampleAt(double nowMs) const {
    TDetectorSample sample;
    // Without a callback the power is 1. Below 0.1 the sample stays invalid (State 1, X and Y 0).
    const double power = FBeamPower ? FBeamPower(nowMs) : 1.0;
    double x = 0, y = 0;
    if (power < 0.1 || !SpotOnSensor(nowMs, x, y))
        return sample;
    // The offset is subtracted before the scale is applied, and the table corrects the result.
    x = (x - FOffsetX) * FScaleX;
    y = (y - FOffsetY) * FScaleY;
    FTable.Correct(x, y);
    sample.X = x;
    sample.Y = y;
    sample.State = 0;
    // Quality is 200 × power, so half power gives 100, clamped to at most 255.
    sample.Quality = static_cast<int>(std::clamp(200.0 * power, 0.0, 255.0));
    return sample;
}

void TSimulatedDetector::ProduceStreams(double nowMs) {
    double due = 0;
    const double moveFlag = Context().Machine.Scenario().MoveFlagUmPerSample;
    // NextDue yields every tick missed since the last call, so one call can catch up several
    // frames, each stamped with its own due time.
    while (FStream.NextDue(nowMs, due)) {
        Context().Out.Stamp(due);
        TDetectorSample sample = SampleAt(due);
        // Only valid samples are checked for movement and update the last position. State becomes
        // 2 when the jump since the last valid sample exceeds MoveFlagUmPerSample.
        if (sample.State == 0) {
            if (moveFlag > 0 && std::hypot(sample.X - FLastX, sample.Y - FLastY) > moveFlag)
                sample.State = 2;
            FLastX = sample.X;
            FLastY = sample.Y;
        }
        // State goes in the frame-id slot and quality in the device-id slot.
        Context().Out.Emit(TSTDFrame::MakeFloats(TCommand::BeamPosition, sample.State,
                                                 sample.Quality, static_cast<float>(sample.X),
                                                 static_cast<float>(sample.Y)));
    }
}

// Raw signal charts: 64 packets of four samples for each of the four channels, a peak whose
// place follows the spot (channels 0 and 1 along X, 2 and 3 along Y).
void TSimulatedDetector::OnRawChart(const TSTDFrame& frame, double nowMs) {
    // Uses one spot position at the request's time; the frame's contents are not used.
    const TSpot spot = Context().Machine.SpotAt(Context().ScenarioMs(nowMs));
    const double range = Context().Machine.Scenario().SensorRangeUm;
    for (int channel = 0; channel < 4; ++channel) {
        const double position = channel < 2 ? spot.X : spot.Y;
        // The peak sits around sample 128 and moves 100 samples per full range, with paired
        // channels 3 samples apart. A spot at half the range puts channel 0 at 175 and channel 1
        // at 181.
        const double centre = 128 + 100 * position / range + (channel % 2 == 0 ? -3 : 3);
        const double height = spot.Blocked ? 0 : 3000;
        for (int packet = 0; packet < 64; ++packet) {
            std::uint16_t words[4];
            for (int i = 0; i < 4; ++i) {
                // The peak is 12 samples wide on a baseline of 200, so it tops out near 3200; a
                // blocked spot gives a flat 200.
                const double d = (packet * 4 + i - centre) / 12.0;
                words[i] = static_cast<std::uint16_t>(200 + height * std::exp(-d * d));
            }
            // The packet number goes in the frame-id slot and the channel in the device-id slot.
            Context().Out.Emit(TSTDFrame::MakeWords(TCommand::ChartRawData, packet, channel,
                                                    words[0], words[1], words[2], words[3]));
        }
    }
    (void)frame;
}

} // namespace kyr5
