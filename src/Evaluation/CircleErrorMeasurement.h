#pragma once

#include <vector>

#include "Common/Point3D.h"
#include "Evaluation/CircleFitter.h"
#include "Evaluation/CircleSmoother.h"
#include "Evaluation/CircleUncertainty.h"
#include "Evaluation/EndedPointsMethod.h"
#include "Evaluation/EvaluationError.h"
#include "Evaluation/LeastSquareMethod.h"
#include "Evaluation/LineUncertainty.h"
#include "Evaluation/MinZone2DExtended.h"
#include "Records/SeriesData.h"

namespace kyr5 {

// Circle error evaluation of the axial and circular measurements. Per series: a Hyper
// circle fit, each point's radial deviation by angle around the centre, the smoothed
// deviation over angular buckets and the extremes, all written into the series. Across
// series: the circle centres against Z and their least-squares trend (the tilt of the
// turning axis). Works on the owner's series list, which it references.
//
// Errors: the evaluate operations return false with LastError and FailedSeries (the
// index of the series whose fit failed, or -1 when the centre trend could not be fitted:
// fewer than two valid centres, or all at one Z). Series evaluated before a failure keep
// their results. A series index outside the list is _ee_index_out_of_range.
class TCircleErrorMeasurement {
public:
    TCircleErrorMeasurement();

    void SetSeriesData(TSeriesDataList* SeriesData) { FSeriesData = SeriesData; }
    // The RndtMode switch of the owner's screen: when on, each series' Y is rescaled to
    // the X extent (NormalizeYAxis) before its circle fit. Off after construction.
    void SetRndtMode(bool Value) { FRndtMode = Value; }
    bool RndtMode() const { return FRndtMode; }
    void SetAngleRangeToSmooth(double Value) { FAngleRangeToSmooth = Value; }
    double AngleRangeToSmooth() const { return FAngleRangeToSmooth; }

    void clearData();
    [[nodiscard]] bool evaluateDataForAllSeries();
    // Nothing at all is done (true) for an empty list or a series of fewer than 3 points.
    [[nodiscard]] bool evaluateDataForOneSeries(int SeriesNumber);
    [[nodiscard]] bool rotateAndEvaluateDataForOneSeries(double Angle, int Index);
    [[nodiscard]] bool evaluateSlope(const std::vector<TDPoint3D>& PointList);
    double evaluateRealRadius(const TDPoint3D& Point) const;
    void rotateCoordiantes(double X, double Y, double Roll);
    void compensateCenterCoordinates(double XCenter, double YCenter, double Roll);
    // False (points unchanged) when the Y values do not spread or a value is not finite.
    [[nodiscard]] bool NormalizeYAxis(std::vector<TDPoint3D>& PointList) const;

    const std::vector<TDPoint3D>& ErrorCoordinatesInPolarDetectorList() const {
        return FErrorCoordinatesInPolarDetectorList;
    }
    const std::vector<TDPoint3D>& XZPointList() const { return FXZPointList; }
    const std::vector<TDPoint3D>& YZPointList() const { return FYZPointList; }
    const std::vector<TDPoint3D>& XZFittedPointList() const { return FXZFittedPointList; }
    const std::vector<TDPoint3D>& YZFittedPointList() const { return FYZFittedPointList; }
    const std::vector<TDPoint3D>& CentersAndZ() const { return FCentersAndZ; }
    // Standard uncertainties (X, Y, 0) of the centres of CentersAndZ, same order.
    const std::vector<TDPoint3D>& CentreUncertainties() const { return FCentreUncertainties; }
    TLeastSquareMethod& LeastSquareMethod() { return FLeastSquareMethod; }
    TEndedPointsMethod& EndedPointsMethod() { return FEndedPointsMethod; }
    TMinZone2DExtended& MinZoneMethod() { return FMinZoneMethod; }
    TCircleFitter& CircleFitter() { return FCircleFitter; }
    TCircleSmoother& CircleSmoother() { return FCircleSmoother; }

    double SlopeInDegrees() const { return FSlopeInDegrees; }
    double SlopeInRadians() const;
    double SlopeInMMOverM() const { return FSlopeInMMOverM; }
    double XSlopeInMMOverM() const { return FXSlopeInMMOverM; }
    double YSlopeInMMOverM() const { return FYSlopeInMMOverM; }
    double XSlopeInRadians() const { return FXSlopeInRadians; }
    // Standard uncertainties of the centre trend's least-squares lines in X and in Y,
    // propagated from the centres' uncertainties (slope dimensionless, offset in the
    // centres' unit); invalid until a trend of the centres was evaluated.
    const TLineUncertainty& XTrendUncertainty() const { return FXTrendUncertainty; }
    const TLineUncertainty& YTrendUncertainty() const { return FYTrendUncertainty; }
    // Of the total tilt SlopeInRadians.
    double SlopeInRadiansUncertainty() const;
    // Of the last evaluated circle.
    const TCircleUncertainty& CircleUncertainty() const { return FCircleUncertainty; }
    double YSlopeInRadians() const { return FYSlopeInRadians; }
    double XDirectCoefficient() const { return FXDirectCoefficient; }
    double YDirectCoefficient() const { return FYDirectCoefficient; }
    double XFreeWord() const { return FXFreeWord; }
    double YFreeWord() const { return FYFreeWord; }
    double XCenter() const { return FXCenter; }
    double YCenter() const { return FYCenter; }
    double Z() const { return FZ; }
    double Radius() const { return FRadius; }
    double XCenterCompensated() const { return FXCenterCompensated; }
    double YCenterCompensated() const { return FYCenterCompensated; }
    double MaxDeviation() const { return FMaxDeviation; }
    double MinDeviation() const { return FMinDeviation; }
    double AngleForMaxDeviation() const { return FAngleForMaxDeviation; }
    double AngleForMinDeviation() const { return FAngleForMinDeviation; }
    TEvaluationError LastError() const { return FLastError; }
    int FailedSeries() const { return FFailedSeries; }

private:
    bool Fail(TEvaluationError Error, int Series);
    bool EvaluateSeries(int Index);
    bool evaluateAngularErrorForSeries(const std::vector<TDPoint3D>& Points);
    void StoreIntoSeries(TSeriesData& Series) const;
    bool SlopeIfEnoughCentres();
    bool SlopeOfCentres();

    TSeriesDataList* FSeriesData = nullptr;
    std::vector<TDPoint3D> FErrorCoordinatesInPolarDetectorList;
    std::vector<TDPoint3D> FXZPointList;
    std::vector<TDPoint3D> FYZPointList;
    std::vector<TDPoint3D> FXZFittedPointList;
    std::vector<TDPoint3D> FYZFittedPointList;
    TLeastSquareMethod FLeastSquareMethod;
    TEndedPointsMethod FEndedPointsMethod;
    TMinZone2DExtended FMinZoneMethod;
    double FSlopeInDegrees = 0.0;
    double FSlopeInMMOverM = 0.0;
    double FYSlopeInMMOverM = 0.0;
    double FXSlopeInMMOverM = 0.0;
    double FYSlopeInRadians = 0.0;
    double FXSlopeInRadians = 0.0;
    std::vector<TDPoint3D> FCentersAndZ;
    std::vector<TDPoint3D> FCentreUncertainties;
    TLineUncertainty FXTrendUncertainty;
    TLineUncertainty FYTrendUncertainty;
    TCircleUncertainty FCircleUncertainty;
    TCircleFitter FCircleFitter;
    TCircleSmoother FCircleSmoother;
    double FAngleRangeToSmooth = 5.0;
    double FXCenter = 0.0;
    double FYCenter = 0.0;
    double FZ = 0.0;
    double FRadius = 0.0;
    double FXCenterCompensated = 0.0;
    double FYCenterCompensated = 0.0;
    double FMaxDeviation = 0.0;
    double FMinDeviation = 0.0;
    double FAngleForMaxDeviation = 0.0;
    double FAngleForMinDeviation = 0.0;
    double FXDirectCoefficient = 0.0;
    double FYDirectCoefficient = 0.0;
    double FXFreeWord = 0.0;
    double FYFreeWord = 0.0;
    bool FRndtMode = false;
    TEvaluationError FLastError = TEvaluationError::_ee_none;
    int FFailedSeries = -1;
};

} // namespace kyr5
