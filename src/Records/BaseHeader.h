#pragma once

#include <cstdint>

#include "Records/MemoryStream.h"

namespace kyr5 {

// A header kept at the end of a stream (the size table and the file trailer).
class TBaseHeader {
public:
    virtual ~TBaseHeader() = default;

    // Bytes the header occupies at the end of the stream.
    virtual std::uint64_t HeaderSize() const = 0;
    // Where the header starts in a stream of StreamSize bytes.
    virtual std::uint64_t HeaderOffset(std::uint64_t StreamSize) const = 0;
    // Cuts the stream at HeaderOffset.
    virtual void RemoveHeader(TMemoryStream& Stream) const = 0;
    // Reads the header fields from HeaderOffset; false when the stream is too short.
    virtual bool ReadHeader(TMemoryStream& Stream) = 0;
    // Appends the header to the end of Data; Data ends at position 0.
    virtual void AddHeader(TMemoryStream& Data) = 0;
    // Validates the header and on success removes it; Data ends at position 0.
    virtual bool CheckHeader(TMemoryStream& Data) = 0;
};

} // namespace kyr5
