// Arbitrary bytes as a text point file: the import either takes the points or reports a
// bad line; every series it leaves holds its four point lists in step.
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "Files/TextImport.h"

namespace {

using namespace kyr5;

// Holds the state the import fills. It counts calls to evaluateDataForAllSeries, so the test can
// see whether a failed import still evaluated.
class TFuzzOwner : public TSeriesDataOwner {
public:
    TMeasurementInfo& MeasurementInfo() override { return FInfo; }
    TMeasurementConfig& MeasurementConfig() override { return FConfig; }
    TSeriesDataList& SeriesData() override { return FSeries; }
    void evaluateDataForLastSeries() override {}
    void evaluateDataForAllSeries() override { ++EvaluatedAll; }
    void NotifyDataObservers() override {}
    int EvaluatedAll = 0;

private:
    TMeasurementInfo FInfo;
    TMeasurementConfig FConfig;
    TSeriesDataList FSeries;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TFuzzOwner Owner;
    const TParseResult Result =
        ImportTextPoints({reinterpret_cast<const char*>(data), size}, Owner, true);
    // A failed import must name a line from 1 up, give a reason, and must not have evaluated the
    // series.
    if (!Result && (Result.Line == 0 || Result.Reason.empty() || Owner.EvaluatedAll != 0))
        std::abort();
    for (const auto& Series : Owner.SeriesData()) {
        const std::size_t Count = Series->PointListXYZRaw().size();
        // The three derived lists must hold exactly as many points as the raw list.
        if (Series->PointListXYZ().size() != Count || Series->PointListXZ().size() != Count ||
            Series->PointListYZ().size() != Count)
            std::abort();
        // Compared as bits, so a NaN matches itself and -0 differs from +0. The X of each XZ point
        // must be the raw Z unchanged.
        for (std::size_t i = 0; i < Count; ++i)
            if (std::bit_cast<std::uint64_t>(Series->PointListXZ()[i].X) !=
                std::bit_cast<std::uint64_t>(Series->PointListXYZRaw()[i].Z))
                std::abort();
    }
    return 0;
}
