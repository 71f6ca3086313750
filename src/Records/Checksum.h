#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kyr5 {

// The checksum of measurement and configuration files: CRC-32 (reflected polynomial
// 0xEDB88320, initial value and final XOR 0xFFFFFFFF, the checksum of zlib and PNG) over
// the bytes, stored XORed with kChecksumMask. The table and the mask are part of the file
// format and never change.
extern const std::array<std::uint32_t, 256> kChecksumTable;
inline constexpr std::uint32_t kChecksumMask = 0x3552594B; // "KYR5" read little-endian

std::uint32_t ComputeChecksum(std::span<const std::uint8_t> Bytes);

} // namespace kyr5
