#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <vector>

#include "Device/DeviceRecord.h"

namespace kyr5 {

struct TEepromValues {
    std::vector<std::uint8_t> FEeprom; // bytes received
    std::uint32_t FEepromSize = 0;     // expected byte count
    std::filesystem::path FFilePath;   // where the dump is written
};

// The EEPROM dump of a device, requested with GetEeprom and written as a text file once the
// announced number of bytes has arrived.
class TEeprom final : public TDeviceRecord {
public:
    // Id of the frame that announces the size.
    static constexpr std::uint32_t kSizeFrameId = 65535;

    explicit TEeprom(TL2DTransmitter* transmitter) : TDeviceRecord(transmitter) {}

    TEepromValues Snapshot() const;

    // Stores the path, empties the byte list and requests the dump.
    void GetEeprom(const std::filesystem::path& filepath);
    // One EEPROM frame: id 65535 announces the size (values[0] * 256 + values[1]), any other
    // id appends the eight bytes. Returns true when this frame completed the dump and the
    // file was written.
    bool AddEepromValues(std::uint32_t id, std::span<const std::uint8_t, 8> values);

    // The dump text: the size, then one line per complete group of eight bytes, each byte as
    // two upper-case hexadecimal digits followed by a comma.
    static std::string DumpText(std::uint32_t size, const std::vector<std::uint8_t>& bytes);

private:
    std::vector<std::uint8_t> FEeprom;
    std::uint32_t FEepromSize = 0;
    std::filesystem::path FFilePath;
    bool FDumpWritten = false;
};

// "test_eeprom.txt" on the user's desktop: where the service panel asks for the dump.
std::filesystem::path DefaultEepromDumpPath();

} // namespace kyr5
