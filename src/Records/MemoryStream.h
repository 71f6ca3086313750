#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

namespace kyr5 {

// Raised when a stream holds fewer bytes than a read asks for.
class EReadError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A growable byte buffer with a read/write position: the section streams of measurement
// files and the buffers they are assembled in. Multi-byte values are little-endian.
class TMemoryStream {
public:
    TMemoryStream() = default;
    explicit TMemoryStream(std::vector<std::uint8_t> Bytes) : FBytes(std::move(Bytes)) {}

    std::size_t Size() const { return FBytes.size(); }
    // Cuts or zero-extends the content; the position stays within it.
    void SetSize(std::size_t NewSize);
    std::size_t Position() const { return FPosition; }
    // Positions beyond the end are allowed; a write there fills the gap with zeros.
    void SetPosition(std::size_t NewPosition) { FPosition = NewPosition; }
    void Clear();

    // Copies up to Count bytes from the position; returns how many were read.
    std::size_t Read(std::span<std::uint8_t> Buffer);
    // Reads exactly Buffer.size() bytes or raises EReadError.
    void ReadBuffer(std::span<std::uint8_t> Buffer);
    void Write(std::span<const std::uint8_t> Buffer);

    std::uint32_t ReadUInt32();
    std::int32_t ReadInt32();
    double ReadDouble();
    void WriteUInt32(std::uint32_t Value);
    void WriteInt32(std::int32_t Value);
    void WriteDouble(double Value);

    const std::vector<std::uint8_t>& Bytes() const { return FBytes; }
    std::vector<std::uint8_t>& Bytes() { return FBytes; }

private:
    std::vector<std::uint8_t> FBytes;
    std::size_t FPosition = 0;
};

} // namespace kyr5
