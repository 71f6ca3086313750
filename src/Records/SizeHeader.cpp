/*
 * Keeps a size table at the end of a stream: one 32-bit size per section, then the count.
 * AddHeader appends the table from FSizeList and ReadHeader loads it back. CheckHeader also cuts
 * the table off and requires the sizes to add up to exactly what remains.
 */
#include "Records/SizeHeader.h"

namespace kyr5 {

std::uint64_t TSizeHeader::HeaderOffset(std::uint64_t StreamSize) const {
    return StreamSize - HeaderSize();
}

void TSizeHeader::RemoveHeader(TMemoryStream& Stream) const {
    Stream.SetSize(static_cast<std::size_t>(HeaderOffset(Stream.Size())));
}

void TSizeHeader::SetItem(std::size_t Index, std::uint32_t Value) {
    if (Index < FSizeList.size())
        FSizeList[Index] = Value;
    else
        FSizeList.push_back(Value);
}

bool TSizeHeader::ReadHeader(TMemoryStream& Stream) {
    if (Stream.Size() < 4)
        return false;
    // The count is the last 4 bytes and it fixes HeaderSize; for example, count 3 means the final
    // 16 bytes are header.
    Stream.SetPosition(Stream.Size() - 4);
    FCount = Stream.ReadUInt32();
    // The table must fit in the stream before anything is allocated for it.
    if (Stream.Size() < HeaderSize())
        return false;
    Stream.SetPosition(static_cast<std::size_t>(HeaderOffset(Stream.Size())));
    FSizeList.clear();
    FSizeList.reserve(FCount);
    for (std::uint32_t i = 0; i < FCount; ++i)
        FSizeList.push_back(Stream.ReadUInt32());
    Stream.SetPosition(0);
    return true;
}

void TSizeHeader::AddHeader(TMemoryStream& Data) {
    Data.SetPosition(Data.Size());
    for (const std::uint32_t Size : FSizeList)
        Data.WriteUInt32(Size);
    FCount = static_cast<std::uint32_t>(FSizeList.size());
    Data.WriteUInt32(FCount);
    Data.SetPosition(0);
}

bool TSizeHeader::CheckHeader(TMemoryStream& Data) {
    bool Ok = ReadHeader(Data);
    if (Ok) {
        // The table is cut off even when the sums then disagree, so a failed check still leaves
        // Data shortened.
        RemoveHeader(Data);
        std::uint64_t Sum = 0;
        for (const std::uint32_t Size : FSizeList)
            Sum += Size;
        // The sum is 64-bit so adding many large entries cannot wrap before the comparison.
        Ok = Sum == Data.Size();
    }
    Data.SetPosition(0);
    return Ok;
}

} // namespace kyr5
