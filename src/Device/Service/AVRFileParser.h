#pragma once

#include "Device/Service/FirmwareFileParser.h"

namespace kyr5 {

// Intel HEX files. Every record is checked: the leading ':', hexadecimal digits only, a
// length that matches the byte count and a checksum that makes the record's bytes sum to 0.
// Data records (type 0) carry bytes; extended linear (4) and extended segment (2) address
// records set the base added to the following data addresses; the end-of-file record (1)
// ends the file; start address records (3, 5) carry nothing. Other types are refused.
// Processor 0's files carry ".hex", processor 1's ".hex2"; both are the same format.
class TAVRFileParser final : public TFirmwareFileParser {
public:
    TAVRFileParser();

protected:
    std::string ParseLine(std::string_view line, TLine& result) override;
    void Restart() override { FExtAddress = 0; }

private:
    std::uint32_t FExtAddress = 0;
};

} // namespace kyr5
