#pragma once

#include <string>
#include <vector>

#include "Common/Point3D.h"

namespace kyr5 {

// Generated point sets whose exact answer is known by construction. The sets are the same
// on every run (a fixed pseudo-random sequence where one is needed).

struct TCertifiedLine {
    std::string Name;
    std::vector<TDPoint3D> Points;
    double Slope = 0.0;
    double Intercept = 0.0;
    double ResidualSd = 0.0;
};

struct TEndPointsReference {
    std::string Name;
    std::vector<TDPoint3D> Points;
    double Error = 0.0; // largest minus smallest deviation from the end-points line
};

struct TCircleReference {
    std::string Name;
    std::vector<TDPoint3D> Points;
    double X = 0.0;
    double Y = 0.0;
    double R = 0.0;
    // Of centre and radius: a nanometre on radii of millimetres to decimetres; noise-free
    // arcs down to 20 degrees stay below 1e-12 mm in double precision.
    double Tolerance = 1e-9;
};

struct TZoneReference {
    std::string Name;
    std::vector<TDPoint3D> Points;
};

std::vector<TCertifiedLine> GeneratedLines();
std::vector<TEndPointsReference> GeneratedEndPointsProfiles();
// A full circle: every fit must find it.
TCircleReference FullCircle();
// Four points on the circle of centre (2, -1) and radius 5.
TCircleReference FourPointCircle();
// Noise-free arcs of 180, 90, 45 and 20 degrees.
std::vector<TCircleReference> Arcs();
// Profiles for the minimum zone, compared with the exhaustive search.
std::vector<TZoneReference> ZoneProfiles();

} // namespace kyr5
