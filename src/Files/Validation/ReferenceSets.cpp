#include "Files/Validation/ReferenceSets.h"

#include <cmath>
#include <cstdint>
#include <numbers>

namespace kyr5 {

namespace {

// A fixed sequence in [-1, 1) (64-bit linear congruential generator, Knuth's MMIX
// constants): the same numbers on every platform and build.
class TSequence {
public:
    explicit TSequence(std::uint64_t Seed) : FState(Seed) {}
    double Next() {
        FState = FState * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<double>(FState >> 11) / 4503599627370496.0 - 1.0;
    }

private:
    std::uint64_t FState;
};

TCircleReference ArcOf(const std::string& Name, double X, double Y, double R, double FromDeg,
                       double SpanDeg, int Count) {
    TCircleReference arc{Name, {}, X, Y, R, 1e-9};
    for (int i = 0; i < Count; ++i) {
        const double a = (FromDeg + SpanDeg * i / (Count - 1)) * std::numbers::pi / 180.0;
        arc.Points.emplace_back(X + R * std::cos(a), Y + R * std::sin(a), 0.0);
    }
    return arc;
}

} // namespace

std::vector<TCertifiedLine> GeneratedLines() {
    std::vector<TCertifiedLine> lines;
    // An axis of 500 mm with a slope of 2.5 mm/m, points at uneven positions.
    TCertifiedLine travel{"Line 500 mm, 2.5 mm/m, uneven spacing", {}, 0.0025, -0.013, 0.0};
    for (int i = 0; i < 50; ++i) {
        const double x = 10.0 * i + 3.0 * std::sin(i);
        travel.Points.emplace_back(x, travel.Slope * x + travel.Intercept, 0.0);
    }
    lines.push_back(travel);
    // Residuals +d -d -d +d +d -d -d +d at x = 0 ... 7 sum to zero and are orthogonal to x:
    // the fit keeps the line and the residual deviation is d * sqrt(8 / 6).
    const double d = 0.004;
    TCertifiedLine known{"Line with known residuals", {}, -0.75, 12.0, d * std::sqrt(8.0 / 6.0)};
    const double signs[] = {1, -1, -1, 1, 1, -1, -1, 1};
    for (int i = 0; i < 8; ++i)
        known.Points.emplace_back(i, known.Slope * i + known.Intercept + signs[i] * d, 0.0);
    lines.push_back(known);
    return lines;
}

std::vector<TEndPointsReference> GeneratedEndPointsProfiles() {
    // Deviations added to a sloped line; the end points carry none, so the line through
    // them is the sloped line and the straightness is the spread of the deviations.
    const double deviations[] = {0, 0.0031, -0.0012, 0.0047, -0.0058, 0.0009, 0.0021, 0};
    const double positions[] = {0, 35, 60, 120, 155, 230, 260, 300};
    TEndPointsReference profile{"End points, 300 mm", {}, 0.0047 + 0.0058};
    for (int i = 0; i < 8; ++i)
        profile.Points.emplace_back(positions[i], 0.0015 * positions[i] + 0.2 + deviations[i], 0.0);
    return {profile};
}

TCircleReference FullCircle() {
    return ArcOf("Full circle R 50", 12.5, -7.25, 50.0, 0.0, 350.0, 36);
}

TCircleReference FourPointCircle() {
    return {"Four points, centre (2, -1), R 5",
            {{7, -1, 0}, {2, 4, 0}, {-3, -1, 0}, {5, 3, 0}},
            2.0,
            -1.0,
            5.0,
            1e-9};
}

std::vector<TCircleReference> Arcs() {
    std::vector<TCircleReference> arcs;
    for (const double span : {180.0, 90.0, 45.0, 20.0})
        arcs.push_back(ArcOf("Arc " + std::to_string(static_cast<int>(span)) + " deg R 40", -3.0,
                             8.5, 40.0, 30.0, span, 19));
    return arcs;
}

std::vector<TZoneReference> ZoneProfiles() {
    std::vector<TZoneReference> zones;
    zones.push_back({"Zone, four points", {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}, {1, 0.5, 0}}});
    TSequence sequence(20240611);
    TZoneReference scattered{"Zone, 40 scattered points", {}};
    for (int i = 0; i < 40; ++i)
        scattered.Points.emplace_back(10.0 * i + 4.0 * sequence.Next(),
                                      0.002 * i + 0.01 * sequence.Next(), 0.0);
    zones.push_back(scattered);
    TZoneReference wavy{"Zone, 120 points, waviness and slope", {}};
    for (int i = 0; i < 120; ++i) {
        const double x = 2.5 * i;
        wavy.Points.emplace_back(
            x, 0.004 * std::sin(x / 17.0) - 0.0011 * x / 100.0 + 0.0005 * sequence.Next(), 0.0);
    }
    zones.push_back(wavy);
    return zones;
}

} // namespace kyr5
