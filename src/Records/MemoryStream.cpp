/*
 * Implements the byte buffer. Reads copy from the position and advance it, and writes overwrite or
 * extend the buffer. The typed helpers go through little-endian byte order whatever the host order
 * is.
 */
#include "Records/MemoryStream.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace kyr5 {

namespace {

// Gathers the bytes lowest first, so bytes 01 00 00 00 give 1. A 4-byte T is cast from the low 32
// bits, since std::bit_cast needs equal sizes, so only 4- and 8-byte types fit.
template <typename T> T FromLittleEndian(const std::uint8_t* Bytes) {
    std::uint64_t Raw = 0;
    for (std::size_t i = 0; i < sizeof(T); ++i)
        Raw |= static_cast<std::uint64_t>(Bytes[i]) << (8 * i);
    if constexpr (sizeof(T) == 8)
        return std::bit_cast<T>(Raw);
    else
        return std::bit_cast<T>(static_cast<std::uint32_t>(Raw));
}

template <typename T> void ToLittleEndian(T Value, std::uint8_t* Bytes) {
    std::uint64_t Raw = 0;
    if constexpr (sizeof(T) == 8)
        Raw = std::bit_cast<std::uint64_t>(Value);
    else
        Raw = std::bit_cast<std::uint32_t>(Value);
    for (std::size_t i = 0; i < sizeof(T); ++i)
        Bytes[i] = static_cast<std::uint8_t>(Raw >> (8 * i));
}

} // namespace

void TMemoryStream::SetSize(std::size_t NewSize) {
    FBytes.resize(NewSize);
    // Example: position 10 and a new size of 4 leave the position at 4.
    FPosition = std::min(FPosition, NewSize);
}

void TMemoryStream::Clear() {
    FBytes.clear();
    FPosition = 0;
}

std::size_t TMemoryStream::Read(std::span<std::uint8_t> Buffer) {
    // A position past the end, which SetPosition allows, reads nothing.
    if (FPosition >= FBytes.size())
        return 0;
    const std::size_t Count = std::min(Buffer.size(), FBytes.size() - FPosition);
    std::memcpy(Buffer.data(), FBytes.data() + FPosition, Count);
    FPosition += Count;
    return Count;
}

void TMemoryStream::ReadBuffer(std::span<std::uint8_t> Buffer) {
    // The first test keeps the subtraction from wrapping; on failure nothing is read and the
    // position stays where it was.
    if (FPosition > FBytes.size() || FBytes.size() - FPosition < Buffer.size())
        throw EReadError("Stream read error");
    Read(Buffer);
}

void TMemoryStream::Write(std::span<const std::uint8_t> Buffer) {
    // Returning early keeps an empty write at a far position from growing the buffer.
    if (Buffer.empty())
        return;
    // resize zero-fills any gap: with size 4 and position 6, a 2-byte write gives size 8 with
    // bytes 4 and 5 zero.
    if (FPosition + Buffer.size() > FBytes.size())
        FBytes.resize(FPosition + Buffer.size());
    std::memcpy(FBytes.data() + FPosition, Buffer.data(), Buffer.size());
    FPosition += Buffer.size();
}

std::uint32_t TMemoryStream::ReadUInt32() {
    std::uint8_t Bytes[4];
    ReadBuffer(Bytes);
    return FromLittleEndian<std::uint32_t>(Bytes);
}

std::int32_t TMemoryStream::ReadInt32() {
    std::uint8_t Bytes[4];
    ReadBuffer(Bytes);
    return FromLittleEndian<std::int32_t>(Bytes);
}

double TMemoryStream::ReadDouble() {
    std::uint8_t Bytes[8];
    ReadBuffer(Bytes);
    return FromLittleEndian<double>(Bytes);
}

void TMemoryStream::WriteUInt32(std::uint32_t Value) {
    std::uint8_t Bytes[4];
    ToLittleEndian(Value, Bytes);
    Write(Bytes);
}

void TMemoryStream::WriteInt32(std::int32_t Value) {
    std::uint8_t Bytes[4];
    ToLittleEndian(Value, Bytes);
    Write(Bytes);
}

void TMemoryStream::WriteDouble(double Value) {
    std::uint8_t Bytes[8];
    ToLittleEndian(Value, Bytes);
    Write(Bytes);
}

} // namespace kyr5
