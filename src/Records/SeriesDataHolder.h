#pragma once

#include "Records/SeriesDataOwner.h"

namespace kyr5 {

// A series owner that only holds what a measurement file carries: loading into it
// evaluates and announces nothing.
class TSeriesDataHolder final : public TSeriesDataOwner {
public:
    explicit TSeriesDataHolder(TMeasurementType Type = _mt_none) : FConfig(Type) {}

    TMeasurementInfo& MeasurementInfo() override { return FInfo; }
    TMeasurementConfig& MeasurementConfig() override { return FConfig; }
    TSeriesDataList& SeriesData() override { return FSeries; }
    void evaluateDataForLastSeries() override {}
    void evaluateDataForAllSeries() override {}
    void NotifyDataObservers() override {}

private:
    TMeasurementInfo FInfo;
    TMeasurementConfig FConfig;
    TSeriesDataList FSeries;
};

} // namespace kyr5
