/*
 * Models a machine that moves a laser spot over time. At construction, Compile turns the
 * scenario's timeline into segments with start and end times and states, each one starting where
 * the previous ended. StateAt finds the segment for a time and interpolates within it. The
 * set-up's geometry then maps that state to a spot, and SpotAt adds turbulence, noise, warm-up
 * drift and beam interruptions. All randomness is drawn from TSimRandom, keyed on seed, stream and
 * a counter such as the microsecond of the time, so equal times give equal readings.
 */
#include "Simulator/MachineModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "Simulator/SimRandom.h"

namespace kyr5 {

namespace {

constexpr double kPi = std::numbers::pi;
// Arc seconds per radian, about 206264.8. One mm/m is 1e-3 rad, which is about 206.3 arc seconds.
constexpr double kArcSecPerRad = 180.0 * 3600.0 / kPi;

double Lerp(double a, double b, double f) {
    return a + (b - a) * f;
}

double Profile(const std::vector<TProfileTerm>& terms, double positionMm) {
    double sum = 0;
    for (const TProfileTerm& term : terms) {
        // A zero wavelength would divide by zero, so that term is left out.
        if (term.PeriodMm == 0)
            continue;
        sum += term.Amplitude *
               std::sin(2 * kPi * positionMm / term.PeriodMm + term.PhaseDeg * kPi / 180);
    }
    return sum;
}

// Signalling move: out in the first quarter, held in the middle half, back in the last.
double SignalShare(double f) {
    // Example: f = 0.1 gives 0.4 of the way out, f = 0.5 gives full offset, and f = 0.9 gives 0.4
    // on the way back.
    if (f < 0.25)
        return f / 0.25;
    if (f < 0.75)
        return 1.0;
    return std::max(0.0, (1.0 - f) / 0.25);
}

std::uint64_t Micros(double tMs) {
    // Negative times count as zero. Example: 2.5 ms gives 2500 µs, the counter for the per-time
    // noise draws.
    return static_cast<std::uint64_t>(std::llround(std::max(0.0, tMs) * 1000.0));
}

void GridTarget(const TMotionSegment& s, int index, double& x, double& y) {
    const int n = s.GridPoints;
    // Points are numbered row by row from the top left, centred on zero. With n = 3 and a pitch of
    // 1000, index 0 is (-1000, 1000), index 4 is (0, 0) and index 8 is (1000, -1000).
    const double centre = (n - 1) / 2.0;
    const int row = index / n;
    const int column = index % n;
    x = (column - centre) * s.GridPitch;
    y = (centre - row) * s.GridPitch;
}

} // namespace

double SlopeToArcSec(double mmPerM) {
    return mmPerM * 1e-3 * kArcSecPerRad;
}
double ArcSecToSlope(double arcSec) {
    return arcSec / kArcSecPerRad * 1e3;
}

TMachineModel::TMachineModel(const TScenario& scenario) : FScenario(scenario) {
    // Converts degrees to radians, so the circle's first spot is at the configured angle.
    FStartState.CirclePhase = scenario.Circle.StartAngleDeg * kPi / 180;
    Compile();
}

double TMachineModel::SegmentDuration(const TMotionSegment& s, const TMachineState& from) const {
    switch (s.Kind) {
    case TMotionKind::MoveZ:
        // Duration in ms from the distance and feed. Example: Z from 0 to 100 mm at 600 mm/min
        // gives 100 / 600 × 60000 = 10000 ms.
        return std::abs(s.ZTo - from.Z) / s.FeedMmPerMin * 60000.0;
    case TMotionKind::Travel: {
        const double pos = s.Axis == 2 ? from.AxisPos2 : from.AxisPos1;
        return std::abs(s.To - pos) / s.FeedMmPerMin * 60000.0;
    }
    case TMotionKind::Circle:
        if (s.FeedMmPerMin > 0) {
            // The radius is in micrometres, hence the division by 1000. Example: a 2000 µm radius
            // for one turn is about 12.57 mm of path, which takes about 1508 ms at 500 mm/min.
            const double pathMm = 2 * kPi * FScenario.Circle.Radius / 1000.0 * s.Turns;
            return pathMm / s.FeedMmPerMin * 60000.0;
        }
        return s.DurationMs;
    case TMotionKind::Grid:
        // Every point gets one move and one dwell. With 3 × 3 points and 1000 + 4000 ms, that is
        // 45000 ms.
        return static_cast<double>(s.GridPoints) * s.GridPoints * (s.MoveMs + s.DwellMs);
    default:
        return s.DurationMs;
    }
}

TMachineState TMachineModel::EndState(const TMotionSegment& s, const TMachineState& from) const {
    TMachineState to = from;
    // Signalling offsets, beam blocking and spindle speed last only within their segment. Clearing
    // them keeps the next segment's starting state free of them.
    to.LateralX = to.LateralY = 0;
    to.BeamBlocked = false;
    to.SpindleRpm = 0;
    const double durationMs = SegmentDuration(s, from);
    switch (s.Kind) {
    case TMotionKind::Spin:
        to.SpindleRpm = s.Rpm;
        to.SpindleAngle =
            std::fmod(from.SpindleAngle + 2 * kPi * s.Rpm / 60000.0 * durationMs, 2 * kPi);
        if (s.MovesZ)
            to.Z = s.ZTo;
        break;
    case TMotionKind::MoveZ:
        to.Z = s.ZTo;
        break;
    case TMotionKind::Travel:
        to.Axis = s.Axis;
        (s.Axis == 2 ? to.AxisPos2 : to.AxisPos1) = s.To;
        break;
    case TMotionKind::Circle:
        to.CirclePhase = from.CirclePhase + s.Direction * 2 * kPi * s.Turns;
        break;
    case TMotionKind::Grid:
        // The grid ends at its last point, which becomes the next segment's starting position.
        GridTarget(s, s.GridPoints * s.GridPoints - 1, to.GridX, to.GridY);
        break;
    default:
        break;
    }
    return to;
}

void TMachineModel::Compile() {
    // Each segment's duration and end state depend on the state it starts from. MoveZ, for
    // example, takes longer the farther Z has to go, so segments must be compiled in timeline
    // order.
    TMachineState state = FStartState;
    double t = 0;
    for (const TMotionSegment& segment : FScenario.Timeline) {
        TCompiled compiled;
        compiled.Segment = segment;
        compiled.Start = t;
        compiled.End = t + SegmentDuration(segment, state);
        compiled.From = state;
        compiled.To = EndState(segment, state);
        FSegments.push_back(compiled);
        t = compiled.End;
        state = compiled.To;
    }
    FDurationMs = t;
}

double TMachineModel::TimelineTime(double tMs) const {
    if (FScenario.Loop && FDurationMs > 0)
        return std::fmod(std::max(0.0, tMs), FDurationMs);
    return tMs;
}

TMachineState TMachineModel::Interpolate(const TCompiled& c, double tMs) const {
    const TMotionSegment& s = c.Segment;
    const double elapsed = tMs - c.Start;
    const double length = c.End - c.Start;
    // A zero-length segment is treated as finished, which also avoids dividing by zero.
    const double f = length > 0 ? std::clamp(elapsed / length, 0.0, 1.0) : 1.0;
    TMachineState state = c.From;
    state.LateralX = state.LateralY = 0;
    switch (s.Kind) {
    case TMotionKind::Spin:
        state.SpindleRpm = s.Rpm;
        // This uses the raw elapsed time rather than f, so the spindle keeps its speed exactly
        // throughout the segment.
        state.SpindleAngle = c.From.SpindleAngle + 2 * kPi * s.Rpm / 60000.0 * elapsed;
        state.Z = Lerp(c.From.Z, c.To.Z, f);
        break;
    case TMotionKind::MoveZ:
        state.Z = Lerp(c.From.Z, c.To.Z, f);
        break;
    case TMotionKind::Travel:
        state.Axis = s.Axis;
        state.AxisPos1 = Lerp(c.From.AxisPos1, c.To.AxisPos1, f);
        state.AxisPos2 = Lerp(c.From.AxisPos2, c.To.AxisPos2, f);
        break;
    case TMotionKind::Signal:
        state.LateralX = s.Dx * SignalShare(f);
        state.LateralY = s.Dy * SignalShare(f);
        break;
    case TMotionKind::Circle:
        state.CirclePhase = Lerp(c.From.CirclePhase, c.To.CirclePhase, f);
        break;
    case TMotionKind::Grid: {
        const double period = s.MoveMs + s.DwellMs;
        const int last = s.GridPoints * s.GridPoints - 1;
        // Each point owns one move-plus-dwell period. With 1000 + 4000 ms, an elapsed time of 5500
        // ms gives index 1 and g = 0.5, halfway from point 0 to point 1; at 7000 ms, g = 1,
        // dwelling on point 1.
        const int index = std::min(last, static_cast<int>(elapsed / period));
        double fromX = c.From.GridX, fromY = c.From.GridY;
        if (index > 0)
            GridTarget(s, index - 1, fromX, fromY);
        double toX = 0, toY = 0;
        GridTarget(s, index, toX, toY);
        const double inPoint = elapsed - index * period;
        const double g = s.MoveMs > 0 ? std::clamp(inPoint / s.MoveMs, 0.0, 1.0) : 1.0;
        state.GridX = Lerp(fromX, toX, g);
        state.GridY = Lerp(fromY, toY, g);
        break;
    }
    case TMotionKind::BeamOff:
        state.BeamBlocked = true;
        break;
    case TMotionKind::Hold:
        break;
    }
    return state;
}

TMachineState TMachineModel::StateAt(double tMs) const {
    const double t = TimelineTime(tMs);
    // Before any segment, or with an empty timeline, the machine is at its starting state.
    if (FSegments.empty() || t < 0)
        return FStartState;
    // Segments are few; a linear scan keeps this simple.
    for (const TCompiled& c : FSegments)
        if (t < c.End)
            return Interpolate(c, t);
    // Past the end of a timeline that doesn't loop, the machine stays where the last segment left
    // it.
    return FSegments.back().To;
}

TSpot TMachineModel::SpindleSpot(const TMachineState& st) const {
    const TSpindleGeometry& g = FScenario.Spindle;
    // Tilt is in mm/m, which equals µm per mm, so multiplying by Z in mm gives micrometres. The
    // spot circles a centre that drifts with Z, with a radius that also grows with Z.
    const double radius = g.Runout + g.RunoutPerMm * st.Z;
    const double angle = st.SpindleAngle + g.PhaseDeg * kPi / 180;
    double x = g.CentreX + g.TiltX * st.Z + radius * std::cos(angle);
    double y = g.CentreY + g.TiltY * st.Z + radius * std::sin(angle);
    if (g.TrajectoryPeriodMm != 0) {
        const double w = 2 * kPi * st.Z / g.TrajectoryPeriodMm;
        x += g.TrajectoryAmplitude * std::sin(w);
        y += g.TrajectoryAmplitude * std::cos(w);
    }
    return {x, y, false};
}

TSpot TMachineModel::LinearSpot(const TMachineState& st) const {
    const TLinearGeometry& g = FScenario.Linear;
    if (st.Axis != 2) {
        const double s = st.AxisPos1;
        return {g.StartX + g.SlopeX * s + Profile(g.ProfileX, s),
                g.StartY + g.SlopeY * s + Profile(g.ProfileY, s), false};
    }
    // Through the optic the beam reaches the detector mirrored: the squareness evaluation
    // negates the second run. After that negation the X slopes of both runs add up with the
    // optic's correction to the squareness: s1 + s2 + optic error = squareness.
    const double s = st.AxisPos2;
    // Example: a squareness of 10 arc seconds with SlopeX and the optic error both zero gives
    // slope2 = 10 / 206264.8 × 1000, about 0.0485 mm/m.
    const double slope2 =
        ArcSecToSlope(g.SquarenessArcSec - SlopeToArcSec(g.SlopeX) - g.OpticErrorArcSec);
    return {g.StartX - (slope2 * s + Profile(g.Profile2X, s)),
            g.StartY - (g.Slope2Y * s + Profile(g.Profile2Y, s)), false};
}

TSpot TMachineModel::CircleSpot(const TMachineState& st) const {
    const TCircleGeometry& g = FScenario.Circle;
    const double phi = st.CirclePhase;
    // A two-lobe shape. The radius is Radius + Ovality at OvalityAngleDeg and at the opposite
    // side, and Radius − Ovality 90 degrees away.
    const double rho = g.Radius + g.Ovality * std::cos(2 * (phi - g.OvalityAngleDeg * kPi / 180));
    return {g.CentreX + rho * std::cos(phi), g.CentreY + rho * std::sin(phi), false};
}

TSpot TMachineModel::GeometricSpotAt(double tMs) const {
    const TMachineState st = StateAt(tMs);
    TSpot spot;
    switch (FScenario.Setup) {
    case TSimSetup::Static:
        spot = {FScenario.StaticX, FScenario.StaticY, false};
        break;
    case TSimSetup::Spindle:
        spot = SpindleSpot(st);
        break;
    case TSimSetup::Linear:
        spot = LinearSpot(st);
        break;
    case TSimSetup::Circle:
        spot = CircleSpot(st);
        break;
    case TSimSetup::Grid:
        spot = {st.GridX, st.GridY, false};
        break;
    }
    // The signalling offset and the BeamOff blocking apply on top of every set-up, including
    // Static.
    spot.X += st.LateralX;
    spot.Y += st.LateralY;
    spot.Blocked = st.BeamBlocked;
    return spot;
}

double TMachineModel::Turbulence(double tMs, std::uint64_t stream) const {
    const TAirGeometry& air = FScenario.Air;
    if (air.TurbulenceUm == 0)
        return 0;
    // Three slow waves with periods around the configured one and random phases.
    double sum = 0;
    for (std::uint64_t k = 0; k < 3; ++k) {
        // Each of the three waves draws its period factor and its phase from separate even and odd
        // counters of the same stream, so the X and Y streams drift independently.
        const double period =
            air.TurbulencePeriodMs * (0.5 + TSimRandom::Uniform(FScenario.Seed, stream, 2 * k));
        const double phase = 2 * kPi * TSimRandom::Uniform(FScenario.Seed, stream, 2 * k + 1);
        sum += std::sin(2 * kPi * tMs / period + phase);
    }
    // Dividing by √3 caps the peak at √3 × TurbulenceUm, where the plain sum of three unit sines
    // could reach 3 × TurbulenceUm.
    return air.TurbulenceUm * sum / std::sqrt(3.0);
}

bool TMachineModel::BeamInterrupted(double tMs) const {
    // Fixed intervals from the scenario are checked first and are half-open: [AtMs, AtMs +
    // DurationMs).
    for (const TInterval& i : FScenario.BeamInterruptions)
        if (tMs >= i.AtMs && tMs < i.AtMs + i.DurationMs)
            return true;
    if (FScenario.InterruptionsPerMinute <= 0 || tMs < 0)
        return false;
    // One chance per second; an interruption may reach into the following seconds.
    const double p = std::min(1.0, FScenario.InterruptionsPerMinute / 60.0);
    const auto slot = static_cast<std::int64_t>(tMs / 1000.0);
    // Earlier seconds whose interruption could still be running are also checked. An interruption
    // of 200 ms gives reach 1, so at 5300 ms seconds 4 and 5 are examined.
    const auto reach = static_cast<std::int64_t>(FScenario.InterruptionMs / 1000.0) + 1;
    for (std::int64_t k = std::max<std::int64_t>(0, slot - reach); k <= slot; ++k) {
        const auto index = static_cast<std::uint64_t>(k);
        // The even counter decides whether second k has an interruption. Example: 6 per minute
        // gives p = 0.1. The odd counter then places its start within that second.
        if (TSimRandom::Uniform(FScenario.Seed, kInterruptions, 2 * index) >= p)
            continue;
        const double start =
            k * 1000.0 +
            1000.0 * TSimRandom::Uniform(FScenario.Seed, kInterruptions, 2 * index + 1);
        if (tMs >= start && tMs < start + FScenario.InterruptionMs)
            return true;
    }
    return false;
}

TSpot TMachineModel::SpotAt(double tMs) const {
    TSpot spot = GeometricSpotAt(tMs);
    const std::uint64_t us = Micros(tMs);
    const double noise = FScenario.Air.NoiseUm;
    spot.X +=
        Turbulence(tMs, kTurbulenceX) + noise * TSimRandom::Gaussian(FScenario.Seed, kNoiseX, us);
    spot.Y +=
        Turbulence(tMs, kTurbulenceY) + noise * TSimRandom::Gaussian(FScenario.Seed, kNoiseY, us);
    const TWarmUpDrift& warmUp = FScenario.WarmUp;
    if (tMs > 0 && (warmUp.AmplitudeX != 0 || warmUp.AmplitudeY != 0)) {
        // Drift grows toward its full amplitude. At one time constant the spot has moved about 63%
        // of the way.
        const double settled = 1 - std::exp(-tMs / warmUp.TimeConstantMs);
        spot.X += warmUp.AmplitudeX * settled;
        spot.Y += warmUp.AmplitudeY * settled;
    }
    // A spot already blocked by a BeamOff segment stays blocked; a random or fixed interruption
    // can also block it.
    spot.Blocked = spot.Blocked || BeamInterrupted(tMs);
    return spot;
}

double TMachineModel::LaserRollDeg(double tMs) const {
    if (FScenario.Setup != TSimSetup::Spindle)
        return FScenario.Laser.RollDeg;
    const double deg =
        std::fmod(StateAt(tMs).SpindleAngle * 180 / kPi + FScenario.Laser.RollDeg, 360.0);
    return deg > 180 ? deg - 360 : (deg <= -180 ? deg + 360 : deg);
}

double TMachineModel::DetectorRollDeg(double tMs) const {
    // Adds a small Gaussian jitter scaled by 0.01 degrees, keyed on microseconds like the spot
    // noise.
    return FScenario.Detector.RollDeg +
           0.01 * TSimRandom::Gaussian(FScenario.Seed, kRollNoise, Micros(tMs));
}

} // namespace kyr5
