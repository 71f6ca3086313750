#pragma once

#include <cstddef>
#include <vector>

#include "Records/BaseHeader.h"

namespace kyr5 {

// The size table of a container: one unsigned 32-bit size per section, then the count.
class TSizeHeader : public TBaseHeader {
public:
    std::uint64_t HeaderSize() const override { return 4 + 4 * static_cast<std::uint64_t>(FCount); }
    std::uint64_t HeaderOffset(std::uint64_t StreamSize) const override;
    void RemoveHeader(TMemoryStream& Stream) const override;
    bool ReadHeader(TMemoryStream& Stream) override;
    void AddHeader(TMemoryStream& Data) override;
    bool CheckHeader(TMemoryStream& Data) override;

    std::uint32_t Items(std::size_t Index) const { return FSizeList.at(Index); }
    std::size_t Count() const { return FSizeList.size(); }
    // Overwrites entry Index when it exists, otherwise appends Value.
    void SetItem(std::size_t Index, std::uint32_t Value);

    std::vector<std::uint32_t> FSizeList;
    std::uint32_t FCount = 0;
};

} // namespace kyr5
