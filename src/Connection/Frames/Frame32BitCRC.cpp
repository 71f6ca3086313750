/*
 * Computes and checks the frame CRC with a 256-entry lookup table built at compile time, so each
 * byte costs one shift, one table read and one XOR.
 */
#include "Connection/Frames/Frame32BitCRC.h"

#include <array>

#include "Connection/Frames/LittleEndian.h"

namespace kyr5 {

namespace {

constexpr std::uint32_t kPolynomial = 0x04C11DB7u;

constexpr std::array<std::uint32_t, 256> MakeTable() {
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t i = 0; i < 256; ++i) {
        // Each entry is the register value after byte i is fed in at the top and shifted out bit
        // by bit.
        std::uint32_t value = i << 24;
        for (int bit = 0; bit < 8; ++bit) {
            value = (value & 0x80000000u) != 0 ? (value << 1) ^ kPolynomial : value << 1;
        }
        table[i] = value;
    }
    return table;
}

constexpr std::array<std::uint32_t, 256> kTable = MakeTable();

} // namespace

std::uint32_t TFrame32BitCRC::CalculateCRC(const std::uint8_t* frame, std::size_t size) {
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) {
        crc = (crc << 8) ^ kTable[((crc >> 24) ^ frame[i]) & 0xFFu];
    }
    return crc;
}

bool TFrame32BitCRC::IsCRCOK(const std::uint8_t* frame, std::size_t size) {
    // Too short to hold a CRC.
    if (size < 4) {
        return false;
    }
    return CalculateCRC(frame, size - 4) == ReadU32LE(frame + size - 4);
}

} // namespace kyr5
