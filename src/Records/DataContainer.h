#pragma once

#include <cstddef>
#include <vector>

#include "Records/MemoryStream.h"
#include "Records/SizeHeader.h"

namespace kyr5 {

// The sections of a container and their size table. The section streams belong to the
// caller; absent entries are null.
class TDataContainer {
public:
    // Appends the non-empty sections to Data, scrambles them and appends the size table.
    // True when at least one section was written.
    bool SaveData(TMemoryStream& Data);
    // Checks and removes the size table, unscrambles Data and fills the first k registered
    // streams. False on a bad table, too few registered streams, or k = 0.
    bool LoadData(TMemoryStream& Data);

    std::vector<TMemoryStream*> FStreams;
    TSizeHeader FSizeHeader;
};

} // namespace kyr5
