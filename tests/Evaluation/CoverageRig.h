#pragma once

// Monte-Carlo check of the reported uncertainties: simulated measurements with known errors
// and known noise, evaluated by the code the screens and kyr5-cli use, counting how often
// the reported interval (value ± U, k = 2) holds the true value. Shared by the coverage
// test (a few hundred runs) and the coverage tool (as many runs as asked for).
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "Axial/AxialMeasController.h"
#include "Evaluation/ProfileUncertainty.h"
#include "Evaluation/Uncertainty.h"
#include "Straightness/ReferenceFit.h"

namespace kyr5::test {

struct TCoverage {
    int Runs = 0;
    int Covered = 0;
    double Fraction() const { return Runs == 0 ? 0.0 : static_cast<double>(Covered) / Runs; }
    void Count(double Estimate, double Expanded, double Truth) {
        ++Runs;
        Covered += std::fabs(Estimate - Truth) <= Expanded ? 1 : 0;
    }
};

// The shape of a simulated guide way's sideways error along the travel.
enum class TGuideShape {
    // Two kinks: the extremes are single points standing well out of the scatter.
    Kinked,
    // A smooth wave: many points lie within the scatter of each extreme.
    Wave,
};

// A straightness travel: Points positions over Travel millimetres, the guide's error of
// the given shape and amplitude (mm) plus a slope of the beam, independent normal noise of
// Noise (mm) on every reading.
struct TStraightnessRig {
    int Points = 101;
    double Travel = 1000.0;
    double Amplitude = 0.05;
    double Slope = 2e-5; // beam against the axis
    double Noise = 0.001;
    TGuideShape Shape = TGuideShape::Kinked;

    double Form(double z) const {
        const double u = z / Travel;
        if (Shape == TGuideShape::Wave)
            return Amplitude * std::sin(3.0 * M_PI * u);
        // Up to +Amplitude at a third of the travel, down to -Amplitude/2 at two thirds.
        if (u <= 1.0 / 3.0)
            return Amplitude * 3.0 * u;
        if (u <= 2.0 / 3.0)
            return Amplitude - 1.5 * Amplitude * 3.0 * (u - 1.0 / 3.0);
        return -0.5 * Amplitude + 0.5 * Amplitude * 3.0 * (u - 2.0 / 3.0);
    }

    // (x, y, position): X carries the error, Y only the slope.
    TPointList Run(std::mt19937_64& Random, bool WithNoise) const {
        std::normal_distribution<double> Gauss(0.0, Noise);
        TPointList Run;
        for (int i = 0; i < Points; ++i) {
            const double z = Travel * i / (Points - 1);
            const double x = Form(z) + Slope * z + (WithNoise ? Gauss(Random) : 0.0);
            const double y = -Slope * z + (WithNoise ? Gauss(Random) : 0.0);
            Run.emplace_back(x, y, z);
        }
        return Run;
    }
};

// Straightness and reference slope of the X profile of a run, referred to Method, with
// their expanded uncertainties. False when no line is laid.
struct TProfileResult {
    double Straightness = 0.0;
    double StraightnessU = 0.0;
    double Slope = 0.0;
    double SlopeU = 0.0;
};

inline bool EvaluateX(int Method, const TPointList& Run, TProfileResult& Result) {
    const TPointList Profile = RunProfile(Run, true);
    TPointList Fitted;
    TEvaluationError Error = TEvaluationError::_ee_none;
    if (!FitReference(Method, Profile, Fitted, Error))
        return false;
    const TProfileUncertainty u =
        ReferredProfileUncertainty(static_cast<TLineReference>(Method), Profile, Fitted, Profile);
    if (!u.Valid)
        return false;
    Result.Straightness = ProfileStraightness(Fitted);
    Result.StraightnessU = ExpandedUncertainty(u.Straightness);
    // The slope of the line the profile was referred to: profile less deviations.
    const TDPoint3D& F = Profile.front();
    const TDPoint3D& L = Profile.back();
    const double LineF = F.Y - Fitted.front().Y;
    const double LineL = L.Y - Fitted.back().Y;
    Result.Slope = (LineL - LineF) / (L.X - F.X);
    Result.SlopeU = ExpandedUncertainty(u.Line.Slope);
    return true;
}

// Runs Count noisy travels; the truth is the same evaluation of the noise-free travel.
inline void StraightnessCoverage(const TStraightnessRig& Rig, int Method, int Count,
                                 std::uint64_t Seed, TCoverage& Straightness, TCoverage& Slope) {
    std::mt19937_64 Random(Seed);
    TProfileResult Truth;
    if (!EvaluateX(Method, Rig.Run(Random, false), Truth))
        return;
    for (int i = 0; i < Count; ++i) {
        TProfileResult Measured;
        if (!EvaluateX(Method, Rig.Run(Random, true), Measured))
            continue;
        Straightness.Count(Measured.Straightness, Measured.StraightnessU, Truth.Straightness);
        Slope.Count(Measured.Slope, Measured.SlopeU, Truth.Slope);
    }
}

// An axial measurement: the beam's circle at Stages axial positions over Length mm, its
// centre running with the tilts TiltX, TiltY (dimensionless) from (CX, CY); Points points
// per circle of Radius, independent normal noise of Noise (mm) on X and Y of every point.
struct TAxialRig {
    int Stages = 6;
    double Length = 300.0;
    int Points = 360;
    double Radius = 0.4;
    double CX = 0.12;
    double CY = -0.08;
    double TiltX = 3e-5;
    double TiltY = -1e-5;
    double Noise = 0.002;

    TSeriesData Series(double z, std::mt19937_64& Random) const {
        std::normal_distribution<double> Gauss(0.0, Noise);
        std::uniform_real_distribution<double> Phase(0.0, 2.0 * M_PI);
        const double start = Phase(Random);
        TSeriesData S;
        for (int i = 0; i < Points; ++i) {
            const double a = start + i * 2.0 * M_PI / Points;
            S.AddPoint({CX + TiltX * z + Radius * std::cos(a) + Gauss(Random),
                        CY + TiltY * z + Radius * std::sin(a) + Gauss(Random), z});
        }
        return S;
    }
};

// Tilt of the tool axis in X (mm/m) by the trend method idx and the least-squares tilt
// the result grid shows, each against the known tilt.
inline void AxialCoverage(const TAxialRig& Rig, int Count, std::uint64_t Seed, TCoverage Trend[3],
                          TCoverage& Tilt) {
    std::mt19937_64 Random(Seed);
    for (int run = 0; run < Count; ++run) {
        TAxialMeasController Controller{TMeasDevices{}};
        Controller.SetRndtMode(false);
        for (int k = 0; k < Rig.Stages; ++k)
            Controller.AppendSeries(Rig.Series(Rig.Length * k / (Rig.Stages - 1), Random));
        Controller.evaluateDataForAllSeries();
        for (int idx = 0; idx < 3; ++idx)
            Trend[idx].Count(Controller.getXSlope(idx), Controller.getXSlopeUncertainty(idx),
                             Rig.TiltX * 1000.0);
        const TCircleErrorMeasurement& Circle = Controller.CircleErrorController();
        const double u = Circle.XTrendUncertainty().SlopeAngle(std::tan(Circle.XSlopeInRadians()));
        Tilt.Count(Circle.XSlopeInRadians(), ExpandedUncertainty(u), std::atan(Rig.TiltX));
    }
}

} // namespace kyr5::test
