/*
 * Appends and checks a 6-byte trailer: the checksum of all preceding bytes XORed with
 * kChecksumMask, then two magic bytes. CheckHeader strips a trailer whose magic matches, then
 * recomputes the checksum over the remaining bytes.
 */
#include "Records/FileHeader.h"

#include "Records/Checksum.h"

namespace kyr5 {

namespace {

constexpr std::uint8_t kMagic0 = 'Q';
constexpr std::uint8_t kMagic1 = 'J';
constexpr std::uint32_t kMagicNumber = kMagic0 | (kMagic1 << 8);

} // namespace

std::uint64_t TFileHeader::HeaderOffset(std::uint64_t StreamSize) const {
    // Expects StreamSize to be at least HeaderSize(); ReadHeader checks this before calling.
    return StreamSize - HeaderSize();
}

void TFileHeader::RemoveHeader(TMemoryStream& Stream) const {
    Stream.SetSize(static_cast<std::size_t>(HeaderOffset(Stream.Size())));
}

bool TFileHeader::ReadHeader(TMemoryStream& Stream) {
    if (Stream.Size() < HeaderSize())
        return false;
    Stream.SetPosition(static_cast<std::size_t>(HeaderOffset(Stream.Size())));
    FCRC = Stream.ReadUInt32();
    std::uint8_t Magic[2];
    Stream.ReadBuffer(Magic);
    // Only the low 16 bits are replaced by the two magic bytes; the upper bits of FMagicNumber are
    // kept.
    FMagicNumber = (FMagicNumber & 0xFFFF0000u) | Magic[0] | (Magic[1] << 8);
    Stream.SetPosition(0);
    return true;
}

void TFileHeader::AddHeader(TMemoryStream& Data) {
    const std::uint32_t Checksum = ComputeChecksum(Data.Bytes());
    Data.SetPosition(Data.Size());
    Data.WriteUInt32(Checksum ^ kChecksumMask);
    const std::uint8_t Magic[2] = {kMagic0, kMagic1};
    Data.Write(Magic);
    Data.SetPosition(0);
}

bool TFileHeader::CheckHeader(TMemoryStream& Data) {
    // The trailer is removed only when it can be read and its magic matches; otherwise Data keeps
    // its full size.
    const bool Ok = ReadHeader(Data) && (FMagicNumber & 0xFFFFu) == kMagicNumber;
    if (Ok)
        RemoveHeader(Data);
    Data.SetPosition(0);
    return Ok && (ComputeChecksum(Data.Bytes()) ^ kChecksumMask) == FCRC;
}

} // namespace kyr5
