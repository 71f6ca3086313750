#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <pugixml.hpp>
#include <vector>

#include "Records/MemoryStream.h"
#include "Records/PointList.h"
#include "Records/StatisticData.h"

namespace kyr5 {

// One measured series with its evaluation results.
//
// Threads: while a capture runs, the detector's receiving thread appends points through
// AddPoint / AddMeasuredPoint, which take the series' lock. Any other thread reading the
// point lists meanwhile copies them with Snapshot or holds Lock() around its access. The
// list accessors themselves do not lock: use them directly only when no capture is
// running on the series (evaluation after a run, loading, tests).
class TSeriesData {
public:
    TSeriesData();
    // Create(Series): a new series assigned from Series.
    TSeriesData(const TSeriesData& Series);
    TSeriesData& operator=(const TSeriesData&) = delete;

    // Empties the ten lists and the statistic's fit lists, zeroes the values, IsValid
    // true and Roll the marker of a roll that was not measured.
    void clearData();
    // clearData, then copies the lists (not FPointListXYRoll), the statistic's fit lists
    // and the values; the absolute deviation and its angle are recomputed from Series.
    void Assign(const TSeriesData& Series);

    double evaluateAbsoluteDeviation();
    double evaluateAngleForMaxAbsolutDeviation();

    // Binary series block: roll (double), point count (int32), X Y Z doubles per point of
    // PointListXYZRaw. loadFromStream discards the stored roll and raises EReadError on a
    // short stream; points read before it stay.
    void saveToStream(TMemoryStream& FileStream) const;
    void loadFromStream(TMemoryStream& FileStream, bool skipRollData = true);
    // Appends a "Series" child with attribute "index" holding the values and the raw points.
    void SaveToXML(pugi::xml_node Xml, int Index) const;

    // Capture: appends Point to PointListXYZRaw and PointListXYZ under the lock.
    void AddPoint(const TDPoint3D& Point);
    // Appends a measured point (X, Y, Z) as loading does: to PointListXYZRaw and
    // PointListXYZ as is, to PointListYZ as (Z, Y, 0) and PointListXZ as (Z, X, 0).
    void AddMeasuredPoint(const TDPoint3D& Point);
    // A copy of one of this series' lists taken under the lock.
    TPointList Snapshot(const TPointList& List) const;
    std::size_t RawPointCount() const;
    std::unique_lock<std::mutex> Lock() const { return std::unique_lock(FLock); }

    TPointList& PointListXYZ() { return FPointListXYZ; }
    const TPointList& PointListXYZ() const { return FPointListXYZ; }
    TPointList& PointListXYZRaw() { return FPointListXYZRaw; }
    const TPointList& PointListXYZRaw() const { return FPointListXYZRaw; }
    TPointList& PointListXZ() { return FPointListXZ; }
    const TPointList& PointListXZ() const { return FPointListXZ; }
    TPointList& PointListYZ() { return FPointListYZ; }
    const TPointList& PointListYZ() const { return FPointListYZ; }
    TPointList& PitchAndRoll() { return FPitchAndRoll; }
    const TPointList& PitchAndRoll() const { return FPitchAndRoll; }
    TPointList& PointListXYRoll() { return FPointListXYRoll; }
    const TPointList& PointListXYRoll() const { return FPointListXYRoll; }
    TPointList& ErrorCoordinatesList() { return FErrorCoordinatesList; }
    const TPointList& ErrorCoordinatesList() const { return FErrorCoordinatesList; }
    TPointList& ErrorCoordinatesinPolarDetectorList() {
        return FErrorCoordinatesInPolarDetectorList;
    }
    const TPointList& ErrorCoordinatesinPolarDetectorList() const {
        return FErrorCoordinatesInPolarDetectorList;
    }
    TPointList& ErrorCoordinatesInPolarDetectorAndLaserList() {
        return FErrorCoordinatesInPolarDetectorAndLaserList;
    }
    const TPointList& ErrorCoordinatesInPolarDetectorAndLaserList() const {
        return FErrorCoordinatesInPolarDetectorAndLaserList;
    }
    TPointList& SmoothErrorList() { return FSmoothErrorList; }
    const TPointList& SmoothErrorList() const { return FSmoothErrorList; }
    TStatisticData& Statistic() { return FStatistic; }
    const TStatisticData& Statistic() const { return FStatistic; }

    double AbsoluteDeviation() const { return FAbsoluteDeviation; }
    void SetAbsoluteDeviation(double Value) { FAbsoluteDeviation = Value; }
    double AngleForMaxAbsoluteDeviation() const { return FAngleForMaxAbsolutDeviation; }
    void SetAngleForMaxAbsoluteDeviation(double Value) { FAngleForMaxAbsolutDeviation = Value; }
    double SlopeXInRadians() const { return FSlopeXInRadians; }
    void SetSlopeXInRadians(double Value) { FSlopeXInRadians = Value; }
    double SlopeYInRadians() const { return FSlopeYInRadians; }
    void SetSlopeYInRadians(double Value) { FSlopeYInRadians = Value; }
    double SlopeXInMMOverM() const { return FSlopeXInMMOverM; }
    void SetSlopeXInMMOverM(double Value) { FSlopeXInMMOverM = Value; }
    double SlopeYInMMOverM() const { return FSlopeYInMMOverM; }
    void SetSlopeYInMMOverM(double Value) { FSlopeYInMMOverM = Value; }
    double AbsoluteDeviationSmoothed() const { return FAbsoluteDeviationSmoothed; }
    void SetAbsoluteDeviationSmoothed(double Value) { FAbsoluteDeviationSmoothed = Value; }
    bool IsValid() const { return FIsValid; }
    void SetIsValid(bool Value) { FIsValid = Value; }
    double Roll() const { return FRoll; }
    void SetRoll(double Value) { FRoll = Value; }
    double MaxDeviationSmoothed() const { return FMaxDeviationSmoothed; }
    void SetMaxDeviationSmoothed(double Value) { FMaxDeviationSmoothed = Value; }
    double MinDeviationSmoothed() const { return FMinDeviationSmoothed; }
    void SetMinDeviationSmoothed(double Value) { FMinDeviationSmoothed = Value; }

    double MaxDeviation = 0.0;
    double MinDeviation = 0.0;
    double AngleForMaxDeviation = 0.0;
    double AngleForMinDeviation = 0.0;
    std::int32_t SeriesNumber = 0;
    double Radius = 0.0;
    double XCenter = 0.0;
    double YCenter = 0.0;
    double XCenterCompensated = 0.0;
    double YCenterCompensated = 0.0;
    double Z = 0.0;
    // Standard uncertainties of the fitted circle, from its scatter; evaluated, not stored
    // in files.
    double XCenterUncertainty = 0.0;
    double YCenterUncertainty = 0.0;
    double RadiusUncertainty = 0.0;

private:
    void ClearUnlocked();

    mutable std::mutex FLock;
    TPointList FPointListXYZ;
    TPointList FPointListXYZRaw;
    TPointList FPointListXZ;
    TPointList FPointListYZ;
    TPointList FPitchAndRoll;
    TPointList FPointListXYRoll;
    TPointList FErrorCoordinatesList;
    TPointList FErrorCoordinatesInPolarDetectorList;
    TPointList FErrorCoordinatesInPolarDetectorAndLaserList;
    TPointList FSmoothErrorList;
    TStatisticData FStatistic;
    double FAbsoluteDeviation = 0.0;
    double FAngleForMaxAbsolutDeviation = 0.0;
    double FSlopeXInRadians = 0.0;
    double FSlopeYInRadians = 0.0;
    double FSlopeXInMMOverM = 0.0;
    double FSlopeYInMMOverM = 0.0;
    bool FIsValid = true;
    double FRoll = 0.0;
    double FMaxDeviationSmoothed = 0.0;
    double FMinDeviationSmoothed = 0.0;
    double FAbsoluteDeviationSmoothed = 0.0;
};

// The measured series of a controller, in order; the list owns them.
using TSeriesDataList = std::vector<std::unique_ptr<TSeriesData>>;

} // namespace kyr5
