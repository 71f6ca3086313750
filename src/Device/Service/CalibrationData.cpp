/*
 * Stores a square grid of calibration points as lists of rows and converts between measured
 * positions and errors relative to nominal grid positions. The grid size comes from
 * SetNumberOfPointsInRow or SetNumberOfPoints. createLists and fillWithPoints append rows and
 * points rather than replacing them, so callers clear the lists first. addPoint maps wire indices
 * to list rows, and NominalX and NominalY give each point's ideal position from the pitch.
 */
#include "Device/Service/CalibrationData.h"

#include <algorithm>
#include <cmath>

namespace kyr5 {

void TCalibrationData::SetNumberOfPointsInRow(int n) {
    FNumberOfPointsInRow = n;
    FNumberOfPointsInColumn = n;
    FNumberOfPoints = n * n;
}

void TCalibrationData::SetNumberOfPoints(int total) {
    // The side is the rounded square root: a total of 10 gives a side of 3, and 0 or less gives 0.
    // The total itself is stored as given.
    const int n = total > 0 ? static_cast<int>(std::lround(std::sqrt(double(total)))) : 0;
    FNumberOfPointsInRow = n;
    FNumberOfPointsInColumn = n;
    FNumberOfPoints = total;
}

void TCalibrationData::clearData() {
    FPointList.clear();
    FErrorPointList.clear();
}

void TCalibrationData::createLists() {
    createLists(FPointList);
    createLists(FErrorPointList);
}

void TCalibrationData::createLists(TCalibrationPointList& list) const {
    // Appends n empty rows to any rows already present, and a negative size adds none.
    list.resize(list.size() + static_cast<std::size_t>(std::max(FNumberOfPointsInRow, 0)));
}

void TCalibrationData::fillWithPoints(TCalibrationPointList& list) const {
    const TPoint3D unknown{kUnknown, kUnknown, kUnknown};
    // Each of the first n rows gets n more points, all set to the unknown marker.
    for (int i = 0; i < FNumberOfPointsInRow && i < static_cast<int>(list.size()); ++i)
        list[static_cast<std::size_t>(i)].insert(list[static_cast<std::size_t>(i)].end(),
                                                 static_cast<std::size_t>(FNumberOfPointsInRow),
                                                 unknown);
}

bool TCalibrationData::addPoint(TCalibrationPointList& list, const TPoint3D& point, int IndexY,
                                int IndexX) const {
    const int n = FNumberOfPointsInRow;
    if (IndexX < 0 || IndexY < 0 || IndexX >= n || IndexY >= n)
        return false;
    // Example: with n = 3, IndexY 0 maps to list row 2, the bottom row.
    const auto row = static_cast<std::size_t>(n - 1 - IndexY);
    if (row >= list.size() || static_cast<std::size_t>(IndexX) >= list[row].size())
        return false;
    list[row][static_cast<std::size_t>(IndexX)] = point;
    return true;
}

double TCalibrationData::NominalX(int column) const {
    // Example: with n = 5 and pitch 2, column 0 gives (0 - 2) × 2 = -4 and column 4 gives +4.
    return (column - (FNumberOfPointsInRow - 1) / 2.0) * FPitch;
}

double TCalibrationData::NominalY(int row) const {
    // With n = 5 and pitch 2, row 0 gives +4 and row 4 gives -4, so Y falls as the row index
    // grows.
    return ((FNumberOfPointsInRow - 1) / 2.0 - row) * FPitch;
}

void TCalibrationData::evaluateError() {
    // New error rows are appended after any existing ones, and they are filled starting from index
    // first.
    const std::size_t first = FErrorPointList.size();
    createLists(FErrorPointList);
    for (std::size_t i = 0; i < FPointList.size() && first + i < FErrorPointList.size(); ++i) {
        for (std::size_t j = 0; j < FPointList[i].size(); ++j) {
            const TPoint3D& p = FPointList[i][j];
            FErrorPointList[first + i].push_back(
                TPoint3D{static_cast<float>(p.X - NominalX(static_cast<int>(j))),
                         static_cast<float>(p.Y - NominalY(static_cast<int>(i))), p.Z});
        }
    }
}

void TCalibrationData::evaluateRealValues() {
    if (FPointList.size() < FErrorPointList.size())
        FPointList.resize(FErrorPointList.size());
    for (std::size_t i = 0; i < FErrorPointList.size(); ++i) {
        for (std::size_t j = 0; j < FErrorPointList[i].size(); ++j) {
            const TPoint3D& e = FErrorPointList[i][j];
            FPointList[i].push_back(
                TPoint3D{static_cast<float>(e.X + NominalX(static_cast<int>(j))),
                         static_cast<float>(e.Y + NominalY(static_cast<int>(i))), e.Z});
        }
    }
}

} // namespace kyr5
