/*
 * Reads and writes 16- and 32-bit integers and 32-bit floats as little-endian bytes by shifting,
 * so the lowest byte always sits at p[0].
 */
#pragma once

#include <bit>
#include <cstdint>

namespace kyr5 {

// Little-endian field access over byte buffers, independent of the host byte order.

inline std::uint16_t ReadU16LE(const std::uint8_t* p) {
    // Example: bytes 0x34, 0x12 give 0x1234.
    return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
}

inline std::uint32_t ReadU32LE(const std::uint8_t* p) {
    // Each byte is widened to 32 bits before shifting so p[3] << 24 cannot land in the sign bit of
    // an int.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

inline float ReadF32LE(const std::uint8_t* p) {
    return std::bit_cast<float>(ReadU32LE(p));
}

inline void WriteU16LE(std::uint8_t* p, std::uint16_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void WriteU32LE(std::uint8_t* p, std::uint32_t value) {
    p[0] = static_cast<std::uint8_t>(value);
    p[1] = static_cast<std::uint8_t>(value >> 8);
    p[2] = static_cast<std::uint8_t>(value >> 16);
    p[3] = static_cast<std::uint8_t>(value >> 24);
}

inline void WriteF32LE(std::uint8_t* p, float value) {
    WriteU32LE(p, std::bit_cast<std::uint32_t>(value));
}

} // namespace kyr5
