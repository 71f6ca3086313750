#pragma once

#include "Records/BaseHeader.h"

namespace kyr5 {

// The trailer of a container: the checksum of everything before it, XORed with the
// checksum mask (4 bytes), then the magic "QJ".
class TFileHeader : public TBaseHeader {
public:
    std::uint64_t HeaderSize() const override { return 6; }
    std::uint64_t HeaderOffset(std::uint64_t StreamSize) const override;
    void RemoveHeader(TMemoryStream& Stream) const override;
    bool ReadHeader(TMemoryStream& Stream) override;
    void AddHeader(TMemoryStream& Data) override;
    bool CheckHeader(TMemoryStream& Data) override;

    std::uint32_t FMagicNumber = 0;
    std::uint32_t FCRC = 0;
};

} // namespace kyr5
