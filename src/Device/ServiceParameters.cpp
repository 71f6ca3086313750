/*
 * Holds a device's firmware version and link-test statistics under FLock and sends the related
 * command frames; each send is skipped when there is no transmitter. Readers get copies taken
 * under the lock. A link-test echo updates the counters and the running mean delay in one locked
 * step.
 */
#include "Device/ServiceParameters.h"

#include <algorithm>
#include <array>

#include "Common/Format.h"

namespace kyr5 {

TServiceParametersValues TServiceParameters::Snapshot() const {
    std::lock_guard lock(FLock);
    return FValues;
}

std::string TServiceParameters::GetFirmwareVersion() const {
    std::lock_guard lock(FLock);
    return FValues.FFirmwareVersion;
}

void TServiceParameters::SendGetFirmwareVersion() {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::FirmwareVersion, 0, 0);
    }
}

void TServiceParameters::SendAutoCommunicationOnFrame() {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::AutoCommunication, 0, 0, std::uint16_t{1},
                                std::uint16_t{0}, std::uint16_t{0}, std::uint16_t{0});
    }
}

void TServiceParameters::SendAutoCommunicationOffFrame() {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::AutoCommunication, 0, 0);
    }
}

void TServiceParameters::SendCommunicationTestFrame() {
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::LinkTest, 0, 0);
    }
}

void TServiceParameters::SendSetSerialNumberFrame(const std::string& serialNumber) {
    // Each character is sent as one byte, and the frame carries only count bytes: "12345" sends
    // five bytes and an empty text sends none.
    std::array<std::uint8_t, 6> digits{};
    const std::size_t count = std::min(serialNumber.size(), digits.size());
    std::copy_n(serialNumber.begin(), count, digits.begin());
    if (FTransmitter != nullptr) {
        FTransmitter->SendFrame(TCommand::SerialNumber, 0, 0,
                                std::span<const std::uint8_t>(digits.data(), count));
    }
}

void TServiceParameters::ResetCommunicationTestCounters() {
    {
        std::lock_guard lock(FLock);
        FValues.FCommunicationLinkTestSendCounter = 0;
        FValues.FCommunicationLinkTestAckCounter = 0;
        FValues.FCommunicationLinkDelay = 0;
    }
    // The transmitter's counters are reset after FLock is released, so the lock is not held across
    // that call.
    if (FTransmitter != nullptr) {
        FTransmitter->ResetTestCounters();
    }
}

// Formatted before the lock is taken; b1 = 0x21 and b2 = 7 give "2.1.7".
void TServiceParameters::DecodeFirmwareVersion(std::uint8_t b1, std::uint8_t b2) {
    // Digits only: independent of the decimal separator.
    std::string version = Format("%d.%d.%d", b1 >> 4, b1 & 0x0F, static_cast<int>(b2));
    std::lock_guard lock(FLock);
    FValues.FFirmwareVersion = std::move(version);
}

// The caller must hold FLock. The new mean weights the old one by the n-1 earlier echoes: with n =
// 3, a mean of 10 and a delay of 16, it becomes (2*10+16)/3 = 12.
void TServiceParameters::AddCommunicationLinkDelayLocked(double delay) {
    const std::uint32_t n = FValues.FCommunicationLinkTestAckCounter;
    if (n == 0) {
        return;
    }
    FValues.FCommunicationLinkDelay = ((n - 1) * FValues.FCommunicationLinkDelay + delay) / n;
}

void TServiceParameters::AddCommunicationLinkDelay(double delay) {
    std::lock_guard lock(FLock);
    AddCommunicationLinkDelayLocked(delay);
}

void TServiceParameters::CommunicationTestEchoed(std::uint32_t sendCounter, double delay) {
    std::lock_guard lock(FLock);
    FValues.FCommunicationLinkTestSendCounter = sendCounter;
    // Counted before the mean is updated, so n is at least 1 and the first echo sets the mean to
    // its own delay.
    ++FValues.FCommunicationLinkTestAckCounter;
    AddCommunicationLinkDelayLocked(delay);
}

} // namespace kyr5
