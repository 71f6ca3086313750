#pragma once

#include "Converter/ConverterUnit1.h"
#include "Measurement/CircleSeriesController.h"

namespace kyr5 {

// The twelve centre trends of the axial measurement: slope in mm/m and the line's value at
// Z = 0 in the deviation display unit, per axis and reference method.
struct TAxialTrends {
    double XLeastSquareTrend = 0, XMinimumZoneTrend = 0, XEndPointsTrend = 0;
    double XLeastSquareOffset = 0, XMinimumZoneOffset = 0, XEndPointsOffset = 0;
    double YLeastSquareTrend = 0, YMinimumZoneTrend = 0, YEndPointsTrend = 0;
    double YLeastSquareOffset = 0, YMinimumZoneOffset = 0, YEndPointsOffset = 0;
};

// The axial measurement: the laser turns with the spindle, each series is the spot's
// circle at one axial position Z. Points are held in millimetres (the detector's
// micrometres divided by 1000), so the centre trends come out in mm/m: the tilt of the
// tool axis in X and in Y.
class TAxialMeasController final : public TCircleSeriesController {
public:
    // The spindle's runout is read with the averaging on: the detector's own X/Y scale
    // difference would otherwise show as runout.
    static constexpr bool kAveragingByDefault = true;

    explicit TAxialMeasController(const TMeasDevices& Devices);

    // Manual capture: evaluates the last series. Automatic capture: cuts the recording into
    // the start reference (Z = StartPosition), NumberOfStages stages (Z = StartPosition +
    // (k + 1) (EndPosition - StartPosition) / (NumberOfStages + 2)) and the end reference
    // (Z = EndPosition), and evaluates them. A series of fewer than 100 points, a recording
    // of 1600 points or fewer, or one that cannot be cut stays as recorded.
    void ContidionalSeriesCalculation() override;

    // By method index: 0 end points, 1 least squares, 2 minimum zone, anything else 0.
    double getXSlope(int idx) const;
    double getYSlope(int idx) const;
    double getXOffset(int idx) const;
    double getYOffset(int idx) const;
    TAxialTrends Trends() const;
    // Expanded uncertainties (k = 2) of the trends, by the same method index: slopes in
    // mm/m, offsets in the deviation display unit; 0 where there is no trend.
    double getXSlopeUncertainty(int idx) const;
    double getYSlopeUncertainty(int idx) const;
    double getXOffsetUncertainty(int idx) const;
    double getYOffsetUncertainty(int idx) const;

protected:
    TDPoint3D CapturePoint(const TXYDataValues& Values, double Z) const override;
    bool DetectorSelectionAccepted() const override;
    bool DetectorConnectionLost() override;
    const char* DefaultFileName() const override { return "Axial_measurement"; }
    void StoreTrend(TTrendMethod Method, bool IsX, double SlopeMMOverM, double Offset) override;
    void ClearTrends() override { FTrends = {}; }

private:
    void RecordCut(const TSeriesData& Recording, const TAxialCut& Cut);
    double OffsetInDisplayUnit(double Offset) const;

    TUnitConverter1 FConverter;
    TAxialTrends FTrends; // guarded by the series lock
};

} // namespace kyr5
