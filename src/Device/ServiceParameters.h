#pragma once

#include <cstdint>
#include <string>

#include "Device/DeviceRecord.h"

namespace kyr5 {

struct TServiceParametersValues {
    std::uint32_t FCommunicationLinkTestSendCounter = 0;
    std::uint32_t FCommunicationLinkTestAckCounter = 0;
    double FCommunicationLinkDelay = 0; // mean ms between a link test and its echo
    std::string FFirmwareVersion = "X.X.XX";
};

// Firmware version and link-test statistics of a device.
class TServiceParameters final : public TDeviceRecord {
public:
    explicit TServiceParameters(TL2DTransmitter* transmitter) : TDeviceRecord(transmitter) {}

    TServiceParametersValues Snapshot() const;
    std::string GetFirmwareVersion() const;

    void SendGetFirmwareVersion();
    void SendAutoCommunicationOnFrame();
    void SendAutoCommunicationOffFrame();
    void SendCommunicationTestFrame();
    // The serial number's characters, at most six (a longer text is cut to six).
    void SendSetSerialNumberFrame(const std::string& serialNumber);
    // Zeroes the counters and the mean delay here and in the transmitter.
    void ResetCommunicationTestCounters();

    // "%d.%d.%d" of the high nibble of b1, the low nibble of b1 and b2.
    void DecodeFirmwareVersion(std::uint8_t b1, std::uint8_t b2);
    // Running mean over the acknowledgement counter; nothing while it is 0.
    void AddCommunicationLinkDelay(double delay);
    // A link-test echo: the transmitter's send counter, one more acknowledgement, the delay.
    void CommunicationTestEchoed(std::uint32_t sendCounter, double delay);

private:
    void AddCommunicationLinkDelayLocked(double delay);

    TServiceParametersValues FValues;
};

} // namespace kyr5
