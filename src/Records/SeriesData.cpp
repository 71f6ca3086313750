/*
 * Keeps one measured series: the points as captured, the working and projected copies derived from
 * them, and deviation, slope and circle values set from outside. The raw list is what persists.
 * saveToStream writes roll, count and raw points as one binary block, which loadFromStream appends
 * back while filling the working and projected lists too; SaveToXML writes the summary values with
 * the raw points. FLock guards the point lists and the copy. ClearUnlocked expects the caller to
 * hold the lock or the object to be unshared, and the evaluate methods take no lock.
 */
#include "Records/SeriesData.h"

#include <bit>
#include <cmath>
#include <cstring>

#include "Common/Markers.h"
#include "Records/XMLHelper.h"

namespace kyr5 {

namespace {

// Bytes of one stored point: X, Y and Z as 8-byte doubles.
constexpr std::size_t kPointBytes = 24;

// Example: max 0.03 and min -0.01 give 0.04.
double AbsoluteDeviationOf(double MaxDeviation, double MinDeviation) {
    return std::fabs(MaxDeviation - MinDeviation);
}

double AngleForMaxAbsoluteOf(const TSeriesData& Series) {
    return std::fabs(Series.MinDeviation) >= std::fabs(Series.MaxDeviation)
               ? Series.AngleForMinDeviation
               : Series.AngleForMaxDeviation;
}

// Little-endian, the layout TMemoryStream::ReadDouble reads, so loadFromStream reads back the roll
// written here.
void PutDouble(std::uint8_t* Out, double Value) {
    const auto Raw = std::bit_cast<std::uint64_t>(Value);
    for (int i = 0; i < 8; ++i)
        Out[i] = static_cast<std::uint8_t>(Raw >> (8 * i));
}

double GetDouble(const std::uint8_t* In) {
    std::uint64_t Raw = 0;
    for (int i = 0; i < 8; ++i)
        Raw |= static_cast<std::uint64_t>(In[i]) << (8 * i);
    return std::bit_cast<double>(Raw);
}

} // namespace

// No lock is taken, since no other thread can reach the object during construction.
TSeriesData::TSeriesData() {
    ClearUnlocked();
}

// Delegating first gives every member its cleared value before Assign locks both objects and
// copies.
TSeriesData::TSeriesData(const TSeriesData& Series) : TSeriesData() {
    Assign(Series);
}

void TSeriesData::clearData() {
    std::lock_guard Guard(FLock);
    ClearUnlocked();
}

// The caller holds FLock, or nothing else can reach the object. A cleared series is valid, and its
// roll is kMissingValue, not 0.
void TSeriesData::ClearUnlocked() {
    FPointListXYZ.clear();
    FPointListXYZRaw.clear();
    FPointListXZ.clear();
    FPointListYZ.clear();
    FPitchAndRoll.clear();
    FPointListXYRoll.clear();
    FErrorCoordinatesList.clear();
    FErrorCoordinatesInPolarDetectorList.clear();
    FErrorCoordinatesInPolarDetectorAndLaserList.clear();
    FSmoothErrorList.clear();
    FStatistic.clearData();
    FAbsoluteDeviation = 0.0;
    FAngleForMaxAbsolutDeviation = 0.0;
    FSlopeXInRadians = 0.0;
    FSlopeYInRadians = 0.0;
    FSlopeXInMMOverM = 0.0;
    FSlopeYInMMOverM = 0.0;
    MaxDeviation = 0.0;
    MinDeviation = 0.0;
    FMaxDeviationSmoothed = 0.0;
    FMinDeviationSmoothed = 0.0;
    AngleForMaxDeviation = 0.0;
    AngleForMinDeviation = 0.0;
    SeriesNumber = 0;
    Radius = 0.0;
    XCenter = 0.0;
    XCenterUncertainty = YCenterUncertainty = RadiusUncertainty = 0.0;
    YCenter = 0.0;
    Z = 0.0;
    XCenterCompensated = 0.0;
    YCenterCompensated = 0.0;
    FIsValid = true;
    FRoll = kMissingValue;
}

void TSeriesData::Assign(const TSeriesData& Series) {
    // Locking the same mutex twice in scoped_lock below would be undefined, so self-assignment
    // returns first.
    if (&Series == this)
        return;
    // scoped_lock takes both mutexes with deadlock avoidance, so two threads copying in opposite
    // directions do not block each other for good.
    std::scoped_lock Guard(FLock, Series.FLock);
    // FPointListXYRoll is cleared here and not copied, so it is empty after Assign.
    ClearUnlocked();
    FPointListXYZ = Series.FPointListXYZ;
    FPointListXYZRaw = Series.FPointListXYZRaw;
    FPointListXZ = Series.FPointListXZ;
    FPointListYZ = Series.FPointListYZ;
    FPitchAndRoll = Series.FPitchAndRoll;
    FErrorCoordinatesList = Series.FErrorCoordinatesList;
    FErrorCoordinatesInPolarDetectorList = Series.FErrorCoordinatesInPolarDetectorList;
    FErrorCoordinatesInPolarDetectorAndLaserList =
        Series.FErrorCoordinatesInPolarDetectorAndLaserList;
    FSmoothErrorList = Series.FSmoothErrorList;
    FStatistic.Assign(Series.FStatistic);
    // These two are recomputed from the source's extremes rather than copied, so they match
    // MaxDeviation and MinDeviation even when the source never evaluated them.
    FAbsoluteDeviation = AbsoluteDeviationOf(Series.MaxDeviation, Series.MinDeviation);
    FAngleForMaxAbsolutDeviation = AngleForMaxAbsoluteOf(Series);
    FSlopeXInRadians = Series.FSlopeXInRadians;
    FSlopeYInRadians = Series.FSlopeYInRadians;
    FSlopeXInMMOverM = Series.FSlopeXInMMOverM;
    FSlopeYInMMOverM = Series.FSlopeYInMMOverM;
    FIsValid = Series.FIsValid;
    FRoll = Series.FRoll;
    MaxDeviation = Series.MaxDeviation;
    MinDeviation = Series.MinDeviation;
    FMaxDeviationSmoothed = Series.FMaxDeviationSmoothed;
    FMinDeviationSmoothed = Series.FMinDeviationSmoothed;
    AngleForMaxDeviation = Series.AngleForMaxDeviation;
    AngleForMinDeviation = Series.AngleForMinDeviation;
    SeriesNumber = Series.SeriesNumber;
    Radius = Series.Radius;
    XCenter = Series.XCenter;
    XCenterUncertainty = Series.XCenterUncertainty;
    YCenterUncertainty = Series.YCenterUncertainty;
    RadiusUncertainty = Series.RadiusUncertainty;
    YCenter = Series.YCenter;
    Z = Series.Z;
    XCenterCompensated = Series.XCenterCompensated;
    YCenterCompensated = Series.YCenterCompensated;
}

// Refreshes the cached value from the current extremes; it stays unchanged until called again
// after they change.
double TSeriesData::evaluateAbsoluteDeviation() {
    FAbsoluteDeviation = AbsoluteDeviationOf(MaxDeviation, MinDeviation);
    return FAbsoluteDeviation;
}

double TSeriesData::evaluateAngleForMaxAbsolutDeviation() {
    FAngleForMaxAbsolutDeviation = AngleForMaxAbsoluteOf(*this);
    return FAngleForMaxAbsolutDeviation;
}

// Unlike AddMeasuredPoint, this does not extend the XZ and YZ projections.
void TSeriesData::AddPoint(const TDPoint3D& Point) {
    std::lock_guard Guard(FLock);
    FPointListXYZRaw.push_back(Point);
    FPointListXYZ.push_back(Point);
}

void TSeriesData::AddMeasuredPoint(const TDPoint3D& Point) {
    std::lock_guard Guard(FLock);
    FPointListXYZ.push_back(Point);
    FPointListXYZRaw.push_back(Point);
    // Projections put Z first and one deviation second: (0.01, -0.02, 150) gives YZ (150, -0.02,
    // 0) and XZ (150, 0.01, 0).
    FPointListYZ.emplace_back(Point.Z, Point.Y, 0.0);
    FPointListXZ.emplace_back(Point.Z, Point.X, 0.0);
}

// List is meant to be one of this object's own lists, copied while FLock is held so no append
// interleaves.
TPointList TSeriesData::Snapshot(const TPointList& List) const {
    std::lock_guard Guard(FLock);
    return List;
}

std::size_t TSeriesData::RawPointCount() const {
    std::lock_guard Guard(FLock);
    return FPointListXYZRaw.size();
}

// Layout: an 8-byte roll, a 4-byte little-endian count, then 24 bytes per raw point. Two points
// make 12 + 48 = 60 bytes, written with one Write.
void TSeriesData::saveToStream(TMemoryStream& FileStream) const {
    std::lock_guard Guard(FLock);
    const std::size_t Count = FPointListXYZRaw.size();
    std::vector<std::uint8_t> Block(12 + Count * kPointBytes);
    PutDouble(Block.data(), FRoll);
    const auto Count32 = static_cast<std::uint32_t>(Count);
    for (int i = 0; i < 4; ++i)
        Block[8 + i] = static_cast<std::uint8_t>(Count32 >> (8 * i));
    std::uint8_t* Out = Block.data() + 12;
    for (const TDPoint3D& Point : FPointListXYZRaw) {
        PutDouble(Out, Point.X);
        PutDouble(Out + 8, Point.Y);
        PutDouble(Out + 16, Point.Z);
        Out += kPointBytes;
    }
    FileStream.Write(Block);
}

// Points are appended to whatever the lists already hold. The roll is read even when skipped, so
// the stream stays aligned on the count.
void TSeriesData::loadFromStream(TMemoryStream& FileStream, bool skipRollData) {
    const double StoredRoll = FileStream.ReadDouble();
    if (!skipRollData)
        SetRoll(StoredRoll);
    const std::int32_t Count = FileStream.ReadInt32();
    // A count of zero or below, possible since ReadInt32 is signed, leaves the lists untouched
    // with 12 bytes consumed.
    if (Count <= 0)
        return;
    // Whole points present in the stream are taken even when the count promises more;
    // the shortfall then raises, as any short read does.
    const std::size_t Position = FileStream.Position();
    // Example: a count of 3 with 50 bytes left gives 2 readable points, and 48 bytes are consumed
    // before the raise.
    const std::size_t Available =
        Position < FileStream.Size() ? (FileStream.Size() - Position) / kPointBytes : 0;
    const std::size_t Readable = std::min(static_cast<std::size_t>(Count), Available);
    // Points are decoded straight from the stream's bytes; only this object is locked, not the
    // stream.
    const std::uint8_t* In = FileStream.Bytes().data() + Position;
    {
        std::lock_guard Guard(FLock);
        FPointListXYZ.reserve(FPointListXYZ.size() + Readable);
        FPointListXYZRaw.reserve(FPointListXYZRaw.size() + Readable);
        FPointListYZ.reserve(FPointListYZ.size() + Readable);
        FPointListXZ.reserve(FPointListXZ.size() + Readable);
        for (std::size_t i = 0; i < Readable; ++i, In += kPointBytes) {
            const TDPoint3D Point(GetDouble(In), GetDouble(In + 8), GetDouble(In + 16));
            FPointListXYZ.push_back(Point);
            FPointListXYZRaw.push_back(Point);
            FPointListYZ.emplace_back(Point.Z, Point.Y, 0.0);
            FPointListXZ.emplace_back(Point.Z, Point.X, 0.0);
        }
    }
    // The position moves past the points taken before any raise, so it reflects what was consumed.
    FileStream.SetPosition(Position + Readable * kPointBytes);
    if (Readable < static_cast<std::size_t>(Count))
        throw EReadError("Stream read error");
}

// Writes the summary values and the raw points only; the derived lists, statistic, uncertainties
// and compensated centres are left out. FLock is held throughout, so Count matches the points
// written.
void TSeriesData::SaveToXML(pugi::xml_node Xml, int Index) const {
    std::lock_guard Guard(FLock);
    pugi::xml_node Node = Xml.append_child("Series");
    TXMLHelper::AddIntegerAttribute(Node, "index", Index);
    TXMLHelper::AddNewDoubleValue(Node, "Roll", FRoll);
    TXMLHelper::AddNewBooleanValue(Node, "IsValid", FIsValid);
    TXMLHelper::AddNewDoubleValue(Node, "MaxDeviation", MaxDeviation);
    TXMLHelper::AddNewDoubleValue(Node, "MinDeviation", MinDeviation);
    TXMLHelper::AddNewDoubleValue(Node, "AngleForMaxDeviation", AngleForMaxDeviation);
    TXMLHelper::AddNewDoubleValue(Node, "AngleForMinDeviation", AngleForMinDeviation);
    TXMLHelper::AddNewDoubleValue(Node, "Radius", Radius);
    TXMLHelper::AddNewDoubleValue(Node, "XCenter", XCenter);
    TXMLHelper::AddNewDoubleValue(Node, "YCenter", YCenter);
    TXMLHelper::AddNewDoubleValue(Node, "Z", Z);
    TXMLHelper::AddNewDoubleValue(Node, "SlopeXInRadians", FSlopeXInRadians);
    TXMLHelper::AddNewDoubleValue(Node, "SlopeYInRadians", FSlopeYInRadians);
    pugi::xml_node Points = Node.append_child("PointListXYZRaw");
    TXMLHelper::AddIntegerAttribute(Points, "Count",
                                    static_cast<std::int32_t>(FPointListXYZRaw.size()));
    for (const TDPoint3D& Point : FPointListXYZRaw) {
        pugi::xml_node Item = Points.append_child("Point");
        TXMLHelper::AddStringAttribute(Item, "X", TXMLHelper::DoubleToText(Point.X));
        TXMLHelper::AddStringAttribute(Item, "Y", TXMLHelper::DoubleToText(Point.Y));
        TXMLHelper::AddStringAttribute(Item, "Z", TXMLHelper::DoubleToText(Point.Z));
    }
}

} // namespace kyr5
