/*
 * Tests TCalibrationData on a square grid centred on the origin: X grows and Y falls with index,
 * errors are measured minus nominal, and evaluateRealValues restores measured points from errors.
 * addPoint maps wire row 0 to the last list row and rejects any index outside the grid.
 */
#include "Device/Service/CalibrationData.h"

#include <gtest/gtest.h>

namespace kyr5 {
namespace {

TEST(CalibrationData, GridGeometryAndErrors) {
    TCalibrationData data;
    data.SetNumberOfPointsInRow(3);
    data.FPitch = 10.0;
    EXPECT_EQ(data.NumberOfPoints(), 9);
    // For 3 points per row with pitch 10, index 0 sits at (-10, 10) and index 2 at (10, -10), one
    // pitch each side of zero.
    EXPECT_DOUBLE_EQ(data.NominalX(0), -10.0);
    EXPECT_DOUBLE_EQ(data.NominalY(0), 10.0);
    EXPECT_DOUBLE_EQ(data.NominalX(2), 10.0);
    EXPECT_DOUBLE_EQ(data.NominalY(2), -10.0);
    data.createLists(data.FPointList);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            data.FPointList[i].push_back(TPoint3D{static_cast<float>(data.NominalX(j)),
                                                  static_cast<float>(data.NominalY(i)), 0.0f});
    data.FPointList[0][0] = TPoint3D{-9.5f, 10.2f, 0.0f};
    // Only point [0][0] is moved, so its error is -9.5 - (-10) = 0.5 and 10.2 - 10 = 0.2, while
    // every other error stays zero.
    data.evaluateError();
    ASSERT_EQ(data.FErrorPointList.size(), 3U);
    EXPECT_FLOAT_EQ(data.FErrorPointList[0][0].X, 0.5f);
    EXPECT_NEAR(data.FErrorPointList[0][0].Y, 0.2f, 1e-6);
    EXPECT_FLOAT_EQ(data.FErrorPointList[2][2].X, 0.0f);
    // Back from errors to measured positions.
    const auto measured = data.FPointList;
    data.FPointList.clear();
    // The measured list is cleared first, so the values compared below must be rebuilt from
    // nominal plus error.
    data.evaluateRealValues();
    ASSERT_EQ(data.FPointList.size(), 3U);
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) {
            EXPECT_NEAR(data.FPointList[i][j].X, measured[i][j].X, 1e-5);
            EXPECT_NEAR(data.FPointList[i][j].Y, measured[i][j].Y, 1e-5);
        }
}

TEST(CalibrationData, PointsByWireIndexAndOutsideTheGrid) {
    TCalibrationData data;
    // Setting nine points gives three per row, the square root.
    data.SetNumberOfPoints(9);
    EXPECT_EQ(data.NumberOfPointsInRow(), 3);
    data.createLists();
    // fillWithPoints sets every entry to kUnknown, so the count below shows how many entries
    // addPoint changed.
    data.fillWithPoints(data.FErrorPointList);
    // Wire row 0 is the last list row.
    EXPECT_TRUE(data.addPoint(data.FErrorPointList, TPoint3D{1, 2, 0}, 0, 1));
    EXPECT_FLOAT_EQ(data.FErrorPointList[2][1].X, 1.0f);
    // Indices of 3 or more, negatives and 65535 must all be refused, leaving the list unchanged.
    for (const auto& [y, x] : {std::pair{3, 0}, {0, 3}, {-1, 0}, {0, -1}, {65535, 65535}})
        EXPECT_FALSE(data.addPoint(data.FErrorPointList, TPoint3D{9, 9, 9}, y, x)) << y << "," << x;
    int unknown = 0;
    for (const auto& row : data.FErrorPointList) {
        ASSERT_EQ(row.size(), 3U);
        for (const TPoint3D& p : row)
            unknown += p.X == TCalibrationData::kUnknown ? 1 : 0;
    }
    // Only the one accepted point left kUnknown, so eight of the nine remain.
    EXPECT_EQ(unknown, 8);
}

} // namespace
} // namespace kyr5
