/*
 * Packs the registered section streams into one scrambled buffer followed by a size table, and
 * unpacks such a buffer back into the streams. Sections are laid end to end in index order, and
 * the table's sizes let LoadData cut them apart again.
 */
#include "Records/DataContainer.h"

#include <limits>
#include <stdexcept>

#include "Records/SimpleCrypter.h"

namespace kyr5 {

bool TDataContainer::SaveData(TMemoryStream& Data) {
    bool Written = false;
    for (std::size_t Index = 0; Index < FStreams.size(); ++Index) {
        const TMemoryStream* Section = FStreams[Index];
        // Null or empty sections are skipped and add no bytes.
        if (Section == nullptr || Section->Size() == 0)
            continue;
        if (Section->Size() > std::numeric_limits<std::uint32_t>::max())
            throw std::length_error("Section larger than 4 GiB");
        // Sizes are stored as 32-bit values, hence the 4 GiB check above.
        FSizeHeader.SetItem(Index, static_cast<std::uint32_t>(Section->Size()));
        Data.SetPosition(Data.Size());
        Data.Write(Section->Bytes());
        Written = true;
    }
    // Scrambles every byte of Data, including any it held before this call; the size table is
    // appended afterwards.
    TSimpleCrypter::Scramble(Data.Bytes());
    FSizeHeader.AddHeader(Data);
    return Written;
}

bool TDataContainer::LoadData(TMemoryStream& Data) {
    if (!FSizeHeader.CheckHeader(Data))
        return false;
    TSimpleCrypter::Scramble(Data.Bytes());
    const std::size_t Count = FSizeHeader.FSizeList.size();
    // All needed streams are checked before any is filled, so a failure here leaves every stream
    // untouched.
    if (FStreams.size() < Count)
        return false;
    for (std::size_t Index = 0; Index < Count; ++Index)
        if (FStreams[Index] == nullptr)
            return false;
    std::size_t Offset = 0;
    for (std::size_t Index = 0; Index < Count; ++Index) {
        const std::size_t Size = FSizeHeader.FSizeList[Index];
        TMemoryStream& Section = *FStreams[Index];
        // Sections are cut one after another, e.g. sizes 3 and 5 put bytes 0 to 2 in section 0 and
        // bytes 3 to 7 in section 1.
        Section.Bytes().assign(Data.Bytes().begin() + static_cast<std::ptrdiff_t>(Offset),
                               Data.Bytes().begin() + static_cast<std::ptrdiff_t>(Offset + Size));
        Section.SetPosition(0);
        Offset += Size;
    }
    Data.SetPosition(0);
    return Count != 0;
}

} // namespace kyr5
