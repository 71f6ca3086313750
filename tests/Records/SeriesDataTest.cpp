/*
 * Tests TSeriesData: its defaults and what clearData resets, the copy constructor, the binary
 * stream format and its failure cases, and appending from one thread while another reads. Points
 * go in through AddMeasuredPoint or AddPoint. saveToStream writes an 8-byte roll double, a 4-byte
 * int32 point count, then 24 bytes per point. loadFromStream reads that layout back and rebuilds
 * the XZ and YZ plane lists from the raw points.
 */
#include "Records/SeriesData.h"

#include <bit>
#include <gtest/gtest.h>
#include <thread>

#include "Common/Markers.h"

namespace kyr5 {
namespace {

void ExpectBitEqual(const TPointList& A, const TPointList& B) {
    ASSERT_EQ(A.size(), B.size());
    for (std::size_t i = 0; i < A.size(); ++i) {
        EXPECT_EQ(std::bit_cast<std::uint64_t>(A[i].X), std::bit_cast<std::uint64_t>(B[i].X)) << i;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(A[i].Y), std::bit_cast<std::uint64_t>(B[i].Y)) << i;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(A[i].Z), std::bit_cast<std::uint64_t>(B[i].Z)) << i;
    }
}

// Absolute deviation is Max minus Min, so 5 - (-5) = 10. When |Min| ties Max, the angle of Min
// wins (270). Once Min is -4, Max is larger and its angle (90) is used.
TEST(SeriesData, ClearDataDefaultsAndDeviationRules) {
    TSeriesData Series;
    EXPECT_TRUE(Series.IsValid());
    EXPECT_EQ(Series.Roll(), kMissingValue);
    Series.MaxDeviation = 5.0;
    Series.MinDeviation = -5.0;
    Series.AngleForMaxDeviation = 90.0;
    Series.AngleForMinDeviation = 270.0;
    EXPECT_EQ(Series.evaluateAbsoluteDeviation(), 10.0);
    EXPECT_EQ(Series.evaluateAngleForMaxAbsolutDeviation(), 270.0);
    Series.MinDeviation = -4.0;
    EXPECT_EQ(Series.evaluateAngleForMaxAbsolutDeviation(), 90.0);
    Series.AddMeasuredPoint({1, 2, 3});
    Series.Statistic().RAWPointListXZ().push_back({1, 1, 0});
    Series.Statistic().SetLSMPointListXZ({{1, 1, 0}});
    Series.SetIsValid(false);
    Series.SetRoll(1.0);
    Series.clearData();
    EXPECT_TRUE(Series.PointListXYZRaw().empty());
    EXPECT_TRUE(Series.PointListXZ().empty());
    EXPECT_TRUE(Series.Statistic().LSMPointListXZ().empty());
    EXPECT_EQ(Series.Statistic().RAWPointListXZ().size(), 1u); // RAW lists stay
    EXPECT_TRUE(Series.IsValid());
    EXPECT_EQ(Series.Roll(), kMissingValue);
    EXPECT_EQ(Series.MaxDeviation, 0.0);
}

// The expected absolute deviation is 2 - (-3) = 5. Its angle is 45 because |Min| = 3 exceeds Max =
// 2, so the angle of the minimum is taken.
TEST(SeriesData, AssignCopiesListsAndValuesButNotTheRollList) {
    TSeriesData Source;
    Source.AddMeasuredPoint({1.5, -2.5, 10.0});
    Source.PointListXYRoll().push_back({7, 7, 7});
    Source.SmoothErrorList().push_back({3, 4, 0});
    Source.Statistic().SetMZPointListYZ({{0, 1, 0}, {10, 1, 0}});
    Source.MaxDeviation = 2.0;
    Source.MinDeviation = -3.0;
    Source.AngleForMinDeviation = 45.0;
    Source.SeriesNumber = 4;
    Source.SetRoll(0.25);
    Source.SetSlopeXInMMOverM(0.01);
    const TSeriesData Copy(Source);
    ExpectBitEqual(Copy.PointListXYZRaw(), Source.PointListXYZRaw());
    ExpectBitEqual(Copy.PointListXZ(), Source.PointListXZ());
    EXPECT_TRUE(Copy.PointListXYRoll().empty());
    EXPECT_EQ(Copy.SmoothErrorList().size(), 1u);
    EXPECT_EQ(Copy.Statistic().MZPointListYZ().size(), 2u);
    EXPECT_EQ(Copy.AbsoluteDeviation(), 5.0);
    EXPECT_EQ(Copy.AngleForMaxAbsoluteDeviation(), 45.0);
    EXPECT_EQ(Copy.SeriesNumber, 4);
    EXPECT_EQ(Copy.Roll(), 0.25);
    EXPECT_EQ(Copy.SlopeXInMMOverM(), 0.01);
}

// The test points include -0.0, the smallest subnormal 5e-324, and values near 1e±300, so any
// conversion that loses bits shows up.
TEST(SeriesData, BinaryBlockRoundTripsBitExactAndDerivesThePlaneLists) {
    TSeriesData Source;
    Source.SetRoll(0.125);
    const TPointList Points = {{0.1, -0.2, 0.0}, {1.0 / 3.0, 1e-300, -7.5}, {-0.0, 5e-324, 1e300}};
    for (const TDPoint3D& P : Points)
        Source.AddPoint(P);
    TMemoryStream Stream;
    Source.saveToStream(Stream);
    // The 12-byte header holds an 8-byte roll and a 4-byte count; three points at 24 bytes each
    // bring the total to 84.
    ASSERT_EQ(Stream.Size(), 12u + 24 * Points.size());
    Stream.SetPosition(0);
    EXPECT_EQ(Stream.ReadDouble(), 0.125);
    EXPECT_EQ(Stream.ReadInt32(), 3);
    Stream.SetPosition(0);
    TSeriesData Loaded;
    Loaded.loadFromStream(Stream, true);
    EXPECT_EQ(Stream.Position(), Stream.Size());
    EXPECT_EQ(Loaded.Roll(), kMissingValue); // the stored roll is skipped
    ExpectBitEqual(Loaded.PointListXYZRaw(), Points);
    ExpectBitEqual(Loaded.PointListXYZ(), Points);
    ASSERT_EQ(Loaded.PointListXZ().size(), 3u);
    // Each plane list entry puts Z first, then the X or Y coordinate, then 0.
    EXPECT_EQ(Loaded.PointListXZ()[1], (TDPoint3D{-7.5, 1.0 / 3.0, 0}));
    EXPECT_EQ(Loaded.PointListYZ()[1], (TDPoint3D{-7.5, 1e-300, 0}));
}

// An empty series writes just the header. A negative stored count must load no points and must not
// throw.
TEST(SeriesData, EmptySeriesIsTwelveBytesAndNegativeCountReadsNothing) {
    TSeriesData Empty;
    TMemoryStream Stream;
    Empty.saveToStream(Stream);
    EXPECT_EQ(Stream.Size(), 12u);
    TMemoryStream Negative;
    Negative.WriteDouble(0.0);
    Negative.WriteInt32(-5);
    Negative.SetPosition(0);
    TSeriesData Loaded;
    Loaded.loadFromStream(Negative, true);
    EXPECT_TRUE(Loaded.PointListXYZRaw().empty());
}

// The header claims a million points, but the stream holds only two whole points (six doubles) and
// one stray double. The load must throw EReadError yet keep both whole points; the second is {3,
// 4, 5}.
TEST(SeriesData, ShortStreamRaisesAfterKeepingTheWholePointsRead) {
    TMemoryStream Stream;
    Stream.WriteDouble(0.0);
    Stream.WriteInt32(1000000);
    for (int i = 0; i < 2 * 3; ++i)
        Stream.WriteDouble(i);
    Stream.WriteDouble(99.0); // a third point cut short
    Stream.SetPosition(0);
    TSeriesData Loaded;
    EXPECT_THROW(Loaded.loadFromStream(Stream, true), EReadError);
    ASSERT_EQ(Loaded.PointListXYZRaw().size(), 2u);
    EXPECT_EQ(Loaded.PointListXYZRaw()[1], (TDPoint3D{3, 4, 5}));
    // Seven bytes is less than the 8-byte roll at the start of the header, so even the header read
    // fails.
    TMemoryStream Truncated(std::vector<std::uint8_t>(7, 0));
    EXPECT_THROW(Loaded.loadFromStream(Truncated, true), EReadError);
}

// Snapshot must return a consistent copy while AddPoint runs on another thread. Each copy may only
// grow, and every element's X must equal its index. While the Lock guard is held, the XYZ and raw
// lists must have the same length, so AddPoint must append to both under that lock.
TEST(SeriesData, CaptureThreadAppendsWhileAnotherThreadTakesSnapshots) {
    TSeriesData Series;
    constexpr int kPoints = 20000;
    std::thread Capture([&Series] {
        for (int i = 0; i < kPoints; ++i)
            Series.AddPoint({double(i), double(-i), double(i) / 10});
    });
    std::size_t Seen = 0;
    while (Seen < kPoints) {
        const TPointList Copy = Series.Snapshot(Series.PointListXYZRaw());
        ASSERT_GE(Copy.size(), Seen);
        for (std::size_t i = Seen; i < Copy.size(); ++i)
            ASSERT_EQ(Copy[i].X, double(i));
        Seen = Copy.size();
        {
            auto Guard = Series.Lock();
            ASSERT_EQ(Series.PointListXYZ().size(), Series.PointListXYZRaw().size());
        }
    }
    Capture.join();
    EXPECT_EQ(Series.RawPointCount(), std::size_t(kPoints));
}

} // namespace
} // namespace kyr5
