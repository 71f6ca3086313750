/*
 * Gives each device a number from a process-wide counter and applies each received frame through
 * the subclass's DispatchFrame. A frame is acknowledged only when dispatch returns true without
 * throwing.
 */
#include "Device/Device.h"

#include <atomic>
#include <exception>
#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Connection/Frames/STDFrame.h"

namespace kyr5 {

namespace {

// fetch_add returns the value before the increment. The first device constructed gets 0, the next
// 1, and no number is handed out twice in the process.
std::atomic<int> GDeviceCounter{0};

} // namespace

TDevice::TDevice(TClock& clock)
    : FClock(clock), FDeviceId(GDeviceCounter.fetch_add(1)), FTransmitter(clock) {}

void TDevice::DecodeFrame(const TSTDFrame& frame) {
    // Noted before the frame is applied: applying it may queue the same command again.
    const TL2DTransmitter::TAckTicket ticket =
        FTransmitter.AckTicket(frame.Command(), frame.FrameId(), frame.DeviceId());
    bool acknowledge = false;
    try {
        acknowledge = DispatchFrame(frame);
    } catch (const std::exception& error) {
        Log().warn("Device {}: frame {} not applied: {}", FDeviceId,
                   TSTDFrame::LogText(frame.data(), true), error.what());
    } catch (...) {
        Log().warn("Device {}: frame {} not applied: unknown exception", FDeviceId,
                   TSTDFrame::LogText(frame.data(), true));
    }
    if (acknowledge) {
        FTransmitter.SetFrameAck(ticket);
    }
}

} // namespace kyr5
