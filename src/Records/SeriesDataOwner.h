#pragma once

#include <memory>

#include "Records/MeasurementConfig.h"
#include "Records/MeasurementInfo.h"
#include "Records/SeriesData.h"

namespace kyr5 {

// What the measurement files need of a series-based measurement controller (axial,
// circular, the older straightness screen). Used on the main thread only, while no
// capture runs.
class TSeriesDataOwner {
public:
    virtual ~TSeriesDataOwner() = default;

    virtual TMeasurementInfo& MeasurementInfo() = 0;
    virtual TMeasurementConfig& MeasurementConfig() = 0;
    virtual TSeriesDataList& SeriesData() = 0;
    // Appends a new empty series and returns it; a controller whose list is shared with a
    // capture thread overrides this to take its lock.
    virtual TSeriesData& AddSeries() {
        SeriesData().push_back(std::make_unique<TSeriesData>());
        return *SeriesData().back();
    }
    virtual void evaluateDataForLastSeries() = 0;
    virtual void evaluateDataForAllSeries() = 0;
    // Notifies the controller's observers (its views) that the data changed.
    virtual void NotifyDataObservers() = 0;
};

} // namespace kyr5
