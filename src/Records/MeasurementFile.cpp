/*
 * Moves a measurement container between a file and memory. Saving fills a memory stream and writes
 * it atomically; loading reads the whole file and checks the header before splitting the sections.
 * Exceptions on either path end as false with a log entry.
 */
#include "Records/MeasurementFile.h"

#include <exception>
#include <spdlog/spdlog.h>

#include "Common/Log.h"
#include "Records/FileIO.h"

namespace kyr5 {

bool TMeasurementFile::SaveToStream(TMemoryStream& Data) {
    Data.Clear();
    const bool Written = DataContainer.SaveData(Data);
    // The header step runs after the sections are in Data, and its outcome does not affect the
    // returned value.
    FileHeader.AddHeader(Data);
    return Written;
}

bool TMeasurementFile::SaveToFile(const std::filesystem::path& path) {
    try {
        // A container without sections is written too (count 0); loading it fails.
        TMemoryStream Data;
        SaveToStream(Data);
        return WriteFileAtomically(path, Data.Bytes());
    } catch (const std::exception& Error) {
        Log().warn("Cannot save {}: {}", path.string(), Error.what());
        return false;
    }
}

bool TMeasurementFile::LoadFromStream(TMemoryStream& Data) {
    try {
        // The sections are not parsed when the header check fails; a short read inside either step
        // raises and ends here as false.
        return FileHeader.CheckHeader(Data) && DataContainer.LoadData(Data);
    } catch (const std::exception& Error) {
        Log().debug("Container rejected: {}", Error.what());
        return false;
    }
}

bool TMeasurementFile::LoadFromFile(const std::filesystem::path& path) {
    auto Bytes = ReadWholeFile(path);
    if (!Bytes)
        return false;
    TMemoryStream Data(std::move(*Bytes));
    return LoadFromStream(Data);
}

} // namespace kyr5
