/*
 * Holds the service-mode copy of the last automatic cut and feeds a loaded recording back through
 * the circle controller. RecordRecording replaces the recording, its X and Y values and both
 * thresholds together. clearData empties the lists but keeps both thresholds.
 */
#include "Measurement/MesControllerDBG.h"

#include "Measurement/CircleSeriesController.h"

namespace kyr5 {

void TMesControllerDBG::clearData() {
    listOfSeries.clear();
    ListOfPoints.clear();
    XAxisFunction.clear();
    YAxisFunction.clear();
}

void TMesControllerDBG::RecordRecording(const TPointList& Points, const TMotionBounds& Bounds) {
    // Cleared first so the X and Y lists match the new recording index for index.
    XAxisFunction.clear();
    YAxisFunction.clear();
    for (const TDPoint3D& Point : Points) {
        XAxisFunction.push_back(Point.X);
        YAxisFunction.push_back(Point.Y);
    }
    ListOfPoints = Points;
    startDetectionThreshold = Bounds.StartThreshold;
    stopDetectionThreshold = Bounds.StopThreshold;
}

void TMesControllerDBG::evaluateREF(const TSeriesData& data) {
    debugObject->MeasurementConfig().SetPointCaptureMethod(pcm_auto);
    debugObject->AppendSeries(data);
    debugObject->ContidionalSeriesCalculation();
}

} // namespace kyr5
