#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "Simulator/SimAccelerometer.h"
#include "Simulator/SimBootLoader.h"
#include "Simulator/SimCommandTable.h"
#include "Simulator/SimFrameQueue.h"
#include "Simulator/SimPeriodic.h"
#include "Simulator/SimUnitContext.h"

namespace kyr5 {

// One simulated unit speaking the byte protocol. Bytes from the PC are cut into frames;
// every frame with a correct CRC is answered with the same three header bytes (the echo
// that frees the PC's transmit slot), commands with data answer with their data in that
// frame. Periodic frames (status reports, accelerometer, beam positions) are produced by
// Advance for the time the clock has reached, so a test driving a manual clock gets exactly
// the frames due. Not thread-safe: TSimulatedSet serialises the calls.
class TSimulatedDevice {
public:
    static constexpr double kStatusPeriodMs = 1000;

    TSimulatedDevice(TSimUnitKind kind, const TUnitSpec& setup, const TMachineModel& machine,
                     double startMs);
    virtual ~TSimulatedDevice() = default;
    TSimulatedDevice(const TSimulatedDevice&) = delete;
    TSimulatedDevice& operator=(const TSimulatedDevice&) = delete;

    // Bytes from the PC, arriving at nowMs.
    void Receive(const std::uint8_t* data, std::size_t size, double nowMs);
    // Produces everything due by nowMs.
    void Advance(double nowMs);
    // When the unit next says something of its own accord (infinity: not before a command).
    double NextOutputMs() const;
    TSimFrameQueue& Output() { return FOut; }

    TSimUnitKind Kind() const { return FContext.Kind; }
    const TUnitSpec& Setup() const { return FSpec; }
    bool IsPoweredOn(double nowMs) const;
    double BatteryPercent(double nowMs) const;
    // The charger is plugged in: the unit runs again and its battery charges from here.
    void PlugInCharger() { FSpec.Battery.Charging = true; }

    // Inspection for tests and the command line.
    std::uint64_t FramesAnswered() const { return FFramesAnswered; }
    bool StatusReportsOn() const { return FStatus.IsOn(); }
    int SleepTimeout() const { return FSleepTimeout; }
    const std::string& SerialNumber() const { return FSerial; }
    TSimAccelerometer& Accelerometer() { return FAccelerometer; }
    TSimBootLoader& BootLoader() { return FBootLoader; }
    bool BootLoaderActive() const { return FBootLoader.IsActive(); }
    const std::vector<std::uint8_t>& Eeprom() const { return FEeprom; }

protected:
    TSimCommandTable& Table() { return FTable; }
    const TSimUnitContext& Context() const { return FContext; }
    // Streams of the derived unit; called by Advance while the unit runs its firmware.
    virtual void ProduceStreams(double nowMs) {}
    virtual double NextStreamMs() const { return std::numeric_limits<double>::infinity(); }
    // The unit restarts (boot loader entered or left): streams stop.
    virtual void OnRestart() {}

private:
    void Dispatch(const TSTDFrame& frame, double nowMs);
    void ProduceStatus(double dueMs);
    void OnEeprom(const TSTDFrame& frame);
    void OnSerialNumber(const TSTDFrame& frame);
    void Restart();
    void RegisterCommon();

    TUnitSpec FSpec;
    TSimFrameQueue FOut;
    TSimUnitContext FContext;
    TSimCommandTable FTable;
    TSimAccelerometer FAccelerometer;
    TSimBootLoader FBootLoader;
    TSimPeriodic FStatus;
    std::vector<std::uint8_t> FInput;
    std::vector<std::uint8_t> FEeprom;
    std::string FSerial;
    int FSleepTimeout = 0;
    std::uint64_t FFramesAnswered = 0;
};

} // namespace kyr5
