#pragma once

#include <vector>

#include "Common/Point3D.h"

namespace kyr5 {

using TCalibrationRow = std::vector<TPoint3D>;
using TCalibrationPointList = std::vector<TCalibrationRow>;

// The detector's square calibration grid: n × n points with a fixed pitch, centred on the
// origin. Row 0 is the top row (+Y), column 0 the left column (-X). FPointList holds measured
// positions, FErrorPointList the errors (measured minus nominal).
class TCalibrationData {
public:
    static constexpr float kUnknown = 2147483648.0f;

    void SetNumberOfPointsInRow(int n);
    void SetNumberOfPointsInColumn(int n) { SetNumberOfPointsInRow(n); }
    void SetNumberOfPoints(int total);
    int NumberOfPointsInRow() const { return FNumberOfPointsInRow; }
    int NumberOfPoints() const { return FNumberOfPoints; }

    void clearData();
    void createLists();
    void createLists(TCalibrationPointList& list) const;
    void fillWithPoints(TCalibrationPointList& list) const;
    // Replaces element IndexX of row n - 1 - IndexY (wire rows count from the last row); an
    // index outside the grid is ignored. Returns whether the point was stored.
    bool addPoint(TCalibrationPointList& list, const TPoint3D& point, int IndexY, int IndexX) const;
    void evaluateError();
    void evaluateRealValues();

    double NominalX(int column) const;
    double NominalY(int row) const;

    double FPitch = 0.0;
    TCalibrationPointList FPointList;
    TCalibrationPointList FErrorPointList;

private:
    int FNumberOfPointsInRow = 0;
    int FNumberOfPointsInColumn = 0;
    int FNumberOfPoints = 0;
};

} // namespace kyr5
