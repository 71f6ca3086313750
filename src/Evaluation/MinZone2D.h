#pragma once

#include <optional>
#include <vector>

#include "Evaluation/ConvexHull2D.h"
#include "Evaluation/DoubleCoord.h"
#include "Evaluation/EvaluationError.h"
#include "Evaluation/StraightLine.h"

namespace kyr5 {

// Minimum zone of plane points: the narrowest strip between two parallel lines that holds
// every point, with one side through a hull edge and the other through the hull point
// farthest from it. Among the edges the first narrowest wins, and for an edge the first
// farthest hull point; edges with tolerantly equal x at both ends (null lines) never
// bound the zone. When no edge has a point at non-zero distance (all points on one line)
// the zone is built from edge 0 and MaxDistance stays 999999999.
//
// Calculate returns false, and leaves no zone lines, for an empty series, a non-finite
// coordinate, coordinates beyond 1e150 (their products overflow), or a set whose x are
// all tolerantly equal (a single point, a vertical set): such a zone has no slope.
class TMinZone2D {
public:
    static constexpr double kNoZoneWidth = 999999999.0;

    // The series is referenced, not owned.
    explicit TMinZone2D(const std::vector<TDoubleCoord>* TeeChart3DPointSeries);
    virtual ~TMinZone2D() = default;
    TMinZone2D(const TMinZone2D&) = delete;
    TMinZone2D& operator=(const TMinZone2D&) = delete;

    [[nodiscard]] bool Calculate();

    // The zone lines exist after a successful Calculate; reading an absent one is a
    // programming error (assertion).
    bool HasZone() const { return FMeanLine.has_value(); }
    const TStraightLine& StraightLine1() const;
    const TStraightLine& StraightLine2() const;
    const TStraightLine& MeanLine() const;
    double MaxDistance() const { return FMaxDistance; }
    // arctan(A / -B) of the mean line, radians.
    double SlopeAngle() const;
    double SlopeAngleInMMOverM() const;
    double SlopeAngleAsec() const;

    int MaxLineId() const { return FMaxLineId; }
    int MaxPointId() const { return FMaxPointId; }
    const TConvexHull2D& ConvexHull() const { return FConvexHull; }
    const std::vector<TStraightLine>& LineList() const { return FLineList; }
    TEvaluationError LastError() const { return FLastError; }

protected:
    void SetSeries(const std::vector<TDoubleCoord>* Series) { FTeeChart3DPointSeries = Series; }
    void FreeZoneLines();

private:
    TEvaluationError CheckSeries() const;
    void ChooseZoneEdge();

    TConvexHull2D FConvexHull;
    std::vector<TStraightLine> FLineList;
    int FMaxLineId = 0;
    int FMaxPointId = 0;
    double FMaxDistance = 0.0;
    const std::vector<TDoubleCoord>* FTeeChart3DPointSeries = nullptr;
    std::optional<TStraightLine> FStraightLine1;
    std::optional<TStraightLine> FStraightLine2;
    std::optional<TStraightLine> FMeanLine;
    TEvaluationError FLastError = TEvaluationError::_ee_none;
};

} // namespace kyr5
