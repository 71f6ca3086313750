#pragma once

#include <vector>

#include "Measurement/SeriesCut.h"
#include "Records/PointList.h"
#include "Records/SeriesData.h"

namespace kyr5 {

class TCircleSeriesController;

// The service-mode record of the last automatic cut: the cut indices, the whole recording
// with its X and Y values and both detection thresholds. The controller fills it while the
// service-mode flag is on and hands it out only then. Main thread.
class TMesControllerDBG {
public:
    explicit TMesControllerDBG(TCircleSeriesController* Controller) : debugObject(Controller) {}
    virtual ~TMesControllerDBG() = default;

    void clearData();
    // Service tool: the automatic cut of a recording loaded from a file. Sets the capture
    // method to automatic, appends data as a series and completes it as after a stop.
    void evaluateREF(const TSeriesData& data);
    // Keeps a whole recording, its X and Y values and both detection thresholds.
    void RecordRecording(const TPointList& Points, const TMotionBounds& Bounds);

    std::vector<int> listOfSeries;
    TPointList ListOfPoints;
    double startDetectionThreshold = 0;
    double stopDetectionThreshold = 0;
    std::vector<double> XAxisFunction;
    std::vector<double> YAxisFunction;
    TCircleSeriesController* const debugObject;
};

class TAxialMesControllerDBG final : public TMesControllerDBG {
public:
    using TMesControllerDBG::TMesControllerDBG;
};

} // namespace kyr5
