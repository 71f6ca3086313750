#pragma once

#include <cstddef>
#include <cstdint>

namespace kyr5 {

// CRC-32/MPEG-2: polynomial 0x04C11DB7, initial value 0xFFFFFFFF, no reflection, no final
// XOR. Check value of "123456789" is 0x0376E6E7. Table driven, most significant bit first.
class TFrame32BitCRC {
public:
    static std::uint32_t CalculateCRC(const std::uint8_t* frame, std::size_t size);
    // CRC of the first size - 4 bytes against the little-endian value in the last four.
    static bool IsCRCOK(const std::uint8_t* frame, std::size_t size);
};

} // namespace kyr5
