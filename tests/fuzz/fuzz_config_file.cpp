// Arbitrary bytes as the configuration file. With the first byte even the rest is the file
// as it is; with it odd the rest is sealed as the single section of a valid container, so
// the XML reading behind the checksum is reached. Loading must end cleanly, and a loaded
// configuration must save and load again to the same numbers. Text may change once (XML
// reading turns a carriage return into a line feed, the codec malformed UTF-8 into U+FFFD);
// from the first save on, saving and loading must be stable to the byte.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Files/GlobalConfig.h"
#include "Records/MeasurementFile.h"

namespace {

using namespace kyr5;

std::vector<std::uint8_t> Sealed(const std::uint8_t* Data, std::size_t Size) {
    TMemoryStream Section(std::vector<std::uint8_t>(Data, Data + Size));
    TMeasurementFile File;
    File.Add(&Section);
    TMemoryStream Container;
    File.SaveToStream(Container);
    return Container.Bytes();
}

bool SameNumbers(const TGlobalConfig& A, const TGlobalConfig& B) {
    return A.UnitSystem() == B.UnitSystem() && A.DistanceDisplayUnit() == B.DistanceDisplayUnit() &&
           A.DistanceDeviationDisplayUnit() == B.DistanceDeviationDisplayUnit() &&
           A.AngleDisplayUnit() == B.AngleDisplayUnit() &&
           A.AngleDeviationDisplayUnit() == B.AngleDeviationDisplayUnit() &&
           A.VelocityDisplayUnit() == B.VelocityDisplayUnit() &&
           A.AccelerationDisplayUnit() == B.AccelerationDisplayUnit() &&
           A.TemperatureDisplayUnit() == B.TemperatureDisplayUnit() &&
           A.PressureDisplayUnit() == B.PressureDisplayUnit() && A.Averaging() == B.Averaging() &&
           std::bit_cast<std::uint64_t>(A.EtalonAngle()) ==
               std::bit_cast<std::uint64_t>(B.EtalonAngle()) &&
           std::bit_cast<std::uint64_t>(A.EtalonAngleUncertainty()) ==
               std::bit_cast<std::uint64_t>(B.EtalonAngleUncertainty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return 0;
    TMemoryStream FileData((data[0] & 1) ? Sealed(data + 1, size - 1)
                                         : std::vector<std::uint8_t>(data + 1, data + size));
    TGlobalConfig Loaded;
    if (!Loaded.LoadFromContainer(FileData))
        return 0;
    TMemoryStream Saved = Loaded.SaveToContainer();
    const std::vector<std::uint8_t> SavedBytes = Saved.Bytes();
    TGlobalConfig Reloaded;
    if (!Reloaded.LoadFromContainer(Saved) || !SameNumbers(Loaded, Reloaded))
        std::abort();
    TMemoryStream Resaved = Reloaded.SaveToContainer();
    const std::vector<std::uint8_t> ResavedBytes = Resaved.Bytes();
    TGlobalConfig Again;
    if (!Again.LoadFromContainer(Resaved) || !SameNumbers(Loaded, Again) ||
        Again.SaveToContainer().Bytes() != ResavedBytes)
        std::abort();
    return 0;
}
