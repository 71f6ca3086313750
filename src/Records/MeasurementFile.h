#pragma once

#include <cstddef>
#include <filesystem>

#include "Records/DataContainer.h"
#include "Records/FileHeader.h"

namespace kyr5 {

// The container of every measurement and configuration file: the sections one after the
// other, scrambled as one run, then the size table, the section count, the checksum and
// the magic "QJ". One object serves one save or one load.
//
// Writer: Add each filled section in order, SaveToFile. Reader: Add one empty stream per
// expected section, LoadFromFile, then read each stream from position 0.
class TMeasurementFile {
public:
    void Add(TMemoryStream* value) { DataContainer.FStreams.push_back(value); }
    TMemoryStream* Items(std::size_t Index) const { return DataContainer.FStreams.at(Index); }
    void SetItem(std::size_t index, TMemoryStream* value) {
        DataContainer.FStreams.at(index) = value;
    }
    std::size_t Count() const { return DataContainer.FStreams.size(); }
    // Unregisters every stream without touching it.
    void Clear() { DataContainer.FStreams.clear(); }

    // Builds the container in memory and writes it through a temporary file renamed over
    // path, so a failed save leaves an existing file untouched. No exception escapes.
    bool SaveToFile(const std::filesystem::path& path);
    // Builds the container bytes SaveToFile writes; true when a section was written.
    bool SaveToStream(TMemoryStream& Data);
    // False when the file is missing, damaged or does not fit the registered streams.
    bool LoadFromFile(const std::filesystem::path& path);
    // Loads from container bytes already in memory; Data is consumed.
    bool LoadFromStream(TMemoryStream& Data);

    TFileHeader FileHeader;
    TDataContainer DataContainer;
};

} // namespace kyr5
