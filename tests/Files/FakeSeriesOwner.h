/*
 * A TSeriesDataOwner test double: it hands out its own info, axial configuration and series list.
 * Instead of evaluating or notifying, it only counts those calls. Add fills a new series from the
 * base's AddSeries point by point, and the CSV test then reads the series back through Series.
 */
#pragma once

#include "Records/SeriesDataOwner.h"

namespace kyr5::test {

// A series-based controller that counts what the file code asks of it.
class TFakeSeriesOwner : public TSeriesDataOwner {
public:
    TMeasurementInfo& MeasurementInfo() override { return Info; }
    TMeasurementConfig& MeasurementConfig() override { return Config; }
    TSeriesDataList& SeriesData() override { return Series; }
    void evaluateDataForLastSeries() override { ++EvaluatedLast; }
    void evaluateDataForAllSeries() override { ++EvaluatedAll; }
    void NotifyDataObservers() override { ++Notified; }

    TSeriesData& Add(const TPointList& Points) {
        TSeriesData& New = AddSeries();
        for (const TDPoint3D& Point : Points)
            New.AddPoint(Point);
        return New;
    }

    TMeasurementInfo Info;
    TMeasurementConfig Config{_mt_axial};
    TSeriesDataList Series;
    int EvaluatedLast = 0;
    int EvaluatedAll = 0;
    int Notified = 0;
};

} // namespace kyr5::test
