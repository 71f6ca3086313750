// Arbitrary bytes as a measurement file. With the first byte even the rest is the file as
// it is (container checks first); with it odd the rest is cut into two sections that are
// sealed into a valid container, so the XML document and the series blocks behind the
// checksum are reached too. Loading must end cleanly; a loaded measurement must save and
// load again with the very same points. Text may change once (XML reading turns a carriage
// return into a line feed, the codec malformed UTF-8 into U+FFFD); from the first save on,
// saving and loading must be stable to the byte.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Files/ImportExportDataController.h"
#include "Records/MeasurementFile.h"
#include "Records/SeriesDataHolder.h"

namespace {

using namespace kyr5;

using TFuzzOwner = TSeriesDataHolder;

std::vector<std::uint8_t> Sealed(const std::uint8_t* Data, std::size_t Size) {
    const std::size_t Split =
        Size >= 2 ? std::min<std::size_t>(Size - 2, Data[0] | (Data[1] << 8)) : 0;
    const std::size_t Start = Size >= 2 ? 2 : Size;
    TMemoryStream Document(std::vector<std::uint8_t>(Data + Start, Data + Start + Split));
    TMemoryStream Points(std::vector<std::uint8_t>(Data + Start + Split, Data + Size));
    TMeasurementFile File;
    File.Add(&Document);
    File.Add(&Points);
    TMemoryStream Container;
    File.SaveToStream(Container);
    return Container.Bytes();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    TMemoryStream FileData((data[0] & 1) ? Sealed(data + 1, size - 1)
                                         : std::vector<std::uint8_t>(data + 1, data + size));
    TImportExportDataController Files;
    TFuzzOwner Loaded;
    if (!Files.LoadFromXML(FileData, "fuzz.kyr1", Loaded) || Loaded.SeriesData().empty())
        return 0;
    TMemoryStream Saved = Files.MeasurementFileBytes("again.kyr1", Loaded);
    TFuzzOwner Reloaded;
    if (!Files.LoadFromXML(Saved, "again.kyr1", Reloaded) ||
        Reloaded.SeriesData().size() != Loaded.SeriesData().size())
        std::abort();
    for (std::size_t i = 0; i < Loaded.SeriesData().size(); ++i) {
        const TPointList& Before = Loaded.SeriesData()[i]->PointListXYZRaw();
        const TPointList& After = Reloaded.SeriesData()[i]->PointListXYZRaw();
        if (Before.size() != After.size() ||
            (!Before.empty() &&
             std::memcmp(Before.data(), After.data(), Before.size() * sizeof(TDPoint3D)) != 0))
            std::abort();
    }
    TMemoryStream Resaved = Files.MeasurementFileBytes("again.kyr1", Reloaded);
    const std::vector<std::uint8_t> ResavedBytes = Resaved.Bytes();
    TFuzzOwner Again;
    if (!Files.LoadFromXML(Resaved, "again.kyr1", Again))
        std::abort();
    // A save stamps the file with the current second, so two saves compare only when made in
    // the same second: on a busy machine a second may pass between any two, so the pair is
    // saved again a few times before a difference counts.
    if (Files.MeasurementFileBytes("again.kyr1", Again).Bytes() == ResavedBytes)
        return 0;
    for (int Attempt = 0; Attempt < 5; ++Attempt) {
        const std::vector<std::uint8_t> ReloadedBytes =
            Files.MeasurementFileBytes("again.kyr1", Reloaded).Bytes();
        if (Files.MeasurementFileBytes("again.kyr1", Again).Bytes() == ReloadedBytes)
            return 0;
    }
    std::abort();
}
