/*
 * Base of the simulated units. It owns the output queue, the command table, the accelerometer and
 * boot loader that share one context, and the EEPROM image. Receive adds PC bytes to a carry-over
 * buffer, cuts whole frames out with the link layer's reader and dispatches each at the receive
 * time. Advance runs first: it releases delayed output and produces status, accelerometer and
 * subclass streams up to now. The battery level is a linear function of scenario time; at zero
 * while not charging, the unit drops its output and ignores input. NextOutputMs tells the owner
 * when something next falls due.
 */
#include "Simulator/SimulatedDevice.h"

#include <algorithm>
#include <cmath>

#include "Connection/Frames/STDFrameReader.h"
#include "Simulator/SimRandom.h"

namespace kyr5 {

namespace {

// Cuts the PC's byte stream with the link layer's reader; good frames go to a callback.
class TDeviceSideReader final : public TReadFrame {
public:
    template <typename TCallback>
    explicit TDeviceSideReader(TCallback&& callback)
        : FCallback(std::forward<TCallback>(callback)) {}

    TDecodeResult Decode(const std::uint8_t* frameBuffer, std::size_t bufferSize,
                         std::size_t& decodedByteCount, TLinkDevice*) override {
        // Only fully decoded frames reach the callback, and the result is passed back so
        // CutFrameStream can go on cutting.
        const TDecodeResult result =
            FReader.Decode(frameBuffer, bufferSize, decodedByteCount, nullptr);
        if (result == TDecodeResult::Decoded)
            FCallback(TSTDFrame::FromBytes(frameBuffer));
        return result;
    }

private:
    TSTDFrameReader FReader;
    std::function<void(const TSTDFrame&)> FCallback;
};

std::uint16_t Percent100(double value) {
    // Scales by 100, rounds, and clamps to the word range, so 3.8 gives 380 and a negative value
    // gives 0.
    return static_cast<std::uint16_t>(std::clamp(std::lround(value * 100), 0L, 65535L));
}

} // namespace

TSimulatedDevice::TSimulatedDevice(TSimUnitKind kind, const TUnitSpec& setup,
                                   const TMachineModel& machine, double startMs)
    : FSpec(setup), FContext{kind, FSpec, machine, FOut, startMs}, FAccelerometer(FContext),
      FBootLoader(FContext, [this] { Restart(); }), FSerial(setup.Serial) {
    // A negative EepromSize gives an empty EEPROM. The first bytes hold the serial's characters,
    // and a serial longer than the EEPROM is cut. The remaining bytes are seeded pseudo-random
    // values indexed by address, so the same seed gives the same image.
    FEeprom.resize(static_cast<std::size_t>(std::max(0, setup.EepromSize)));
    for (std::size_t i = 0; i < FEeprom.size(); ++i)
        FEeprom[i] = i < FSerial.size() ? static_cast<std::uint8_t>(FSerial[i])
                                        : static_cast<std::uint8_t>(TSimRandom::Bits(
                                              FContext.Seed(), FContext.StreamBase() + 50, i));
    RegisterCommon();
    FAccelerometer.Register(FTable);
    FBootLoader.Register(FTable);
}

void TSimulatedDevice::RegisterCommon() {
    const auto echo = [this](const TSTDFrame& f, double) { FOut.Emit(f); };
    FTable.Set(TCommand::FirmwareVersion, [this](const TSTDFrame& f, double) {
        // Major in the high nibble and minor in the low one: version 2.3 gives 0x23.
        const auto version =
            static_cast<std::uint8_t>((FSpec.FirmwareMajor << 4) | FSpec.FirmwareMinor);
        FOut.Emit(TSTDFrame::MakeBytes(TCommand::FirmwareVersion, f.FrameId(), f.DeviceId(),
                                       version, static_cast<std::uint8_t>(FSpec.FirmwareBuild), 0,
                                       0));
    });
    FTable.Set(TCommand::SerialNumber, [this](const TSTDFrame& f, double) { OnSerialNumber(f); });
    FTable.Set(TCommand::AutoCommunication, [this](const TSTDFrame& f, double now) {
        // Word 1 equal to 1 starts status every kStatusPeriodMs from now; any other value stops
        // it. The request is echoed either way.
        if (f.Word(1) == 1)
            FStatus.Start(now, kStatusPeriodMs);
        else
            FStatus.Stop();
        FOut.Emit(f);
    });
    FTable.Set(TCommand::LinkTest, echo);
    FTable.Set(TCommand::Eeprom, [this](const TSTDFrame& f, double) { OnEeprom(f); });
    FTable.Set(TCommand::SleepTimeout, [this](const TSTDFrame& f, double) {
        FSleepTimeout = f.Word(1);
        FOut.Emit(f);
    });
}

void TSimulatedDevice::OnSerialNumber(const TSTDFrame& frame) {
    std::string serial;
    // Takes up to six data bytes and stops at the first zero; the EEPROM image keeps the old
    // serial.
    for (int i = 1; i <= 6 && frame.Data(i) != 0; ++i)
        serial += static_cast<char>(frame.Data(i));
    FSerial = serial;
    FOut.Emit(frame);
}

// The size frame (ids 255/255, Data1..2 = size high and low byte) answers the request; data
// frames follow with id = frame id x 256 + device id counting from 0.
void TSimulatedDevice::OnEeprom(const TSTDFrame& frame) {
    // Only the 255/255 request dumps the EEPROM; any other Eeprom frame is echoed.
    if (frame.FrameId() != 255 || frame.DeviceId() != 255) {
        FOut.Emit(frame);
        return;
    }
    const auto size = static_cast<std::uint32_t>(FEeprom.size());
    FOut.Emit(TSTDFrame::MakeBytes(TCommand::Eeprom, 255, 255, static_cast<std::uint8_t>(size >> 8),
                                   static_cast<std::uint8_t>(size), 0, 0));
    // Data goes out in frames of 8 bytes, the last one shorter: 20 bytes give ids 0, 1 and 2
    // holding 8, 8 and 4. The size frame carries only the low 16 bits of the size.
    for (std::uint32_t id = 0; id * 8 < size; ++id) {
        const auto first = FEeprom.begin() + id * 8;
        const std::vector<std::uint8_t> bytes(first,
                                              first + std::min<std::uint32_t>(8, size - id * 8));
        FOut.Emit(TSTDFrame::MakeArray(TCommand::Eeprom, static_cast<int>(id >> 8),
                                       static_cast<int>(id & 0xFF), bytes));
    }
}

double TSimulatedDevice::BatteryPercent(double nowMs) const {
    // Scenario time before the start counts as zero. Charging raises the level by the same rate
    // that draining lowers it.
    const double hours = std::max(0.0, FContext.ScenarioMs(nowMs)) / 3600000.0;
    const TBatterySpec& b = FSpec.Battery;
    const double change = b.DrainPercentPerHour * hours;
    return std::clamp(b.Charging ? b.StartPercent + change : b.StartPercent - change, 0.0, 100.0);
}

bool TSimulatedDevice::IsPoweredOn(double nowMs) const {
    // A charging unit stays on even at 0 %.
    return FSpec.Battery.Charging || BatteryPercent(nowMs) > 0;
}

void TSimulatedDevice::Receive(const std::uint8_t* data, std::size_t size, double nowMs) {
    // Advancing first produces output that was due before these bytes. A powered-off unit discards
    // the bytes without buffering them.
    Advance(nowMs);
    if (!IsPoweredOn(nowMs))
        return;
    FInput.insert(FInput.end(), data, data + size);
    TDeviceSideReader reader([this, nowMs](const TSTDFrame& frame) { Dispatch(frame, nowMs); });
    const std::size_t carried = CutFrameStream(FInput.data(), FInput.size(), reader, nullptr);
    // Trims the buffer to the count CutFrameStream returns; those bytes carry into the next
    // Receive.
    FInput.resize(carried);
}

void TSimulatedDevice::Dispatch(const TSTDFrame& frame, double nowMs) {
    // Stamping first times every answer at the receive time. The counter includes echoed frames.
    FOut.Stamp(nowMs);
    ++FFramesAnswered;
    // A command with no handler is echoed. While the boot loader is active, only its own commands
    // reach their handlers.
    const auto& handler = FTable.Get(frame.Command());
    // The boot loader understands only its own commands; everything else is just echoed.
    if (handler && (!FBootLoader.IsActive() || TSimBootLoader::IsOwnCommand(frame.Command())))
        handler(frame, nowMs);
    else
        FOut.Emit(frame);
}

void TSimulatedDevice::Restart() {
    // Stops the periodic status and accelerometer streams, then OnRestart lets the subclass stop
    // its own.
    FStatus.Stop();
    FAccelerometer.StopStreams();
    OnRestart();
}

void TSimulatedDevice::Advance(double nowMs) {
    if (!IsPoweredOn(nowMs)) {
        // While off, queued output is cleared and nothing is produced.
        FOut.Clear();
        return;
    }
    FOut.Release(nowMs);
    // With the boot loader active, delayed output is still released, but no periodic output is
    // made.
    if (FBootLoader.IsActive())
        return;
    double due = 0;
    // Catches up every missed status tick, each produced at its own due time.
    while (FStatus.NextDue(nowMs, due))
        ProduceStatus(due);
    FAccelerometer.Produce(nowMs);
    ProduceStreams(nowMs);
}

double TSimulatedDevice::NextOutputMs() const {
    const double delayed = FOut.NextDelayedMs();
    // While the boot loader is active only delayed output counts, which matches what Advance
    // produces.
    if (FBootLoader.IsActive())
        return delayed;
    return std::min({delayed, FStatus.NextDueMs(), FAccelerometer.NextDueMs(), NextStreamMs()});
}

// Battery (both forms) and both processors.
void TSimulatedDevice::ProduceStatus(double dueMs) {
    FOut.Stamp(dueMs);
    const TBatterySpec& b = FSpec.Battery;
    const double percent = BatteryPercent(dueMs);
    // Voltage runs linearly from 3.4 V when empty to 4.2 V when full: 50 % gives 3.8 V, sent as
    // 380. Current is 800 charging and −150 discharging, sent as a two's-complement word. Percent
    // is sent in tenths, so 57.3 % becomes 573.
    const double voltage = 3.4 + 0.8 * percent / 100.0;
    const int current = b.Charging ? 800 : -150;
    FOut.Emit(TSTDFrame::MakeWords(TCommand::Battery, 1, 0,
                                   static_cast<std::uint16_t>(static_cast<std::int16_t>(current)),
                                   Percent100(voltage), Percent100(b.TemperatureC),
                                   static_cast<std::uint16_t>(std::lround(percent * 10))));
    // Hours left is the level divided by the drain rate, so 60 % at 20 %/h gives 3. It is 99 when
    // charging or not draining.
    const double hours =
        b.Charging || b.DrainPercentPerHour <= 0 ? 99.0 : percent / b.DrainPercentPerHour;
    FOut.Emit(TSTDFrame::MakeFloats(TCommand::Battery, 0, 0, static_cast<float>(hours),
                                    static_cast<float>(percent)));
    // Usage of 20 to 25 % is drawn from the due time in ms, so the same tick always gives the same
    // value.
    const auto index = static_cast<std::uint64_t>(dueMs);
    const double usage =
        20 + 5 * TSimRandom::Uniform(FContext.Seed(), FContext.StreamBase() + 60, index);
    FOut.Emit(TSTDFrame::MakeWords(
        TCommand::ProcessorInfo, 0, 0, Percent100(usage), 168, Percent100(100.0),
        static_cast<std::uint16_t>(static_cast<std::int16_t>(FSpec.Rssi))));
    // The second processor reports half the first one's usage.
    FOut.Emit(TSTDFrame::MakeWords(TCommand::ProcessorInfo, 0, 1, Percent100(usage / 2), 72,
                                   Percent100(100.0), 0));
}

} // namespace kyr5
