// Fuzz target of the evaluation mathematics: arbitrary doubles (NaN, infinities, huge and
// tiny values, grids with duplicates and collinear runs) go to the line fits, the circle
// fits, the hull and minimum zone, the circle error evaluation and the noise cancelling.
// Every evaluator must either succeed with finite results or report an error; the
// minimum zone must equal the literal edge-by-edge search.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "Evaluation/AirNoiseCanceling.h"
#include "Evaluation/CircleErrorMeasurement.h"
#include "Evaluation/EndedPointsMethod.h"
#include "Evaluation/LeastSquareMethod.h"
#include "Evaluation/MinZone2DExtended.h"
#include "Evaluation/MinZoneOracle.h"

namespace {

using namespace kyr5;

// Prints the broken property to stderr, then aborts, so the fuzzer keeps the input as a crash with
// the named cause.
void Check(bool Condition, const char* What) {
    if (!Condition) {
        std::fprintf(stderr, "fuzz_evaluation: %s\n", What);
        std::abort();
    }
}

// Only X and Y are tested; Z is not looked at, so a point with any Z passes.
bool Finite(const TDPoint3D& P) {
    return std::isfinite(P.X) && std::isfinite(P.Y);
}

// Values from the bytes in one of four forms chosen by the first byte: raw doubles,
// small integers (grids, ties, duplicates), scaled integers around a large offset, and
// integers mapped onto a few special values.
class TReader {
public:
    TReader(const std::uint8_t* Data, std::size_t Size) : FData(Data), FSize(Size) {}
    bool More() const { return FPos < FSize; }
    // Past the end it returns 0 instead of reading on, so a double cut short by the input's end is
    // padded with zero bytes, and every Value call stays inside the buffer.
    std::uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
    double Value(int Form) {
        switch (Form) {
        case 0: {
            std::uint64_t bits = 0;
            for (int i = 0; i < 8; ++i) {
                // The i-th byte read fills bits 8i to 8i+7, so the bytes are a little-endian bit
                // pattern. For example, 00 00 00 00 00 00 F0 3F gives 1.0. Any pattern can come
                // out, NaNs and subnormals included.
                bits |= static_cast<std::uint64_t>(Byte()) << (8 * i);
            }
            double d;
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        case 1:
            // The division is between integers and truncates toward zero, so -128..127 becomes
            // -32..31 with many bytes sharing a value. For example, bytes 4 to 7 all give 1, and
            // 0xFF (-1) gives 0. This is what produces the ties and duplicates.
            return static_cast<std::int8_t>(Byte()) / 4;
        case 2:
            // Two bytes make a signed 16-bit count, so values lie in 1e6 - 32.768 .. 1e6 + 32.767
            // in steps of 0.001: small differences on a large offset.
            return 1e6 + static_cast<std::int16_t>(Byte() | Byte() << 8) * 1e-3;
        default: {
            static const double specials[] = {
                0.0,       1.0,      -1.0,      1e-300, 1e300,        5e-324, 1e150, 1e-13,
                1 + 1e-13, INFINITY, -INFINITY, NAN,    2147483647.0, 360.0,  0.5,   3.0};
            return specials[Byte() % 16];
        }
        }
    }

private:
    const std::uint8_t* FData;
    std::size_t FSize;
    std::size_t FPos = 0;
};

// Each fitter may refuse the points; only a run that reports success must give finite numbers.
void LineFits(const std::vector<TDPoint3D>& Points) {
    TLeastSquareMethod lsm;
    lsm.Init(Points);
    if (lsm.run()) {
        Check(std::isfinite(lsm.DirectCoefficient()) && std::isfinite(lsm.FreeWord()) &&
                  std::isfinite(lsm.Error()),
              "least squares gave a non-finite result");
    }
    TEndedPointsMethod ep;
    ep.init(Points);
    if (ep.run()) {
        Check(std::isfinite(ep.Error()) && std::isfinite(ep.DirectCoefficient()),
              "end points gave a non-finite result");
    }
}

// One fitter object is reused for all four methods through member pointers. After each successful
// fit, the centre and radius must be finite and the radius strictly positive.
void CircleFits(const std::vector<TDPoint3D>& Points) {
    TCircleFitter f;
    using TFit = bool (TCircleFitter::*)(const std::vector<TDPoint3D>&);
    for (TFit fit : {&TCircleFitter::circleFittingKasa, &TCircleFitter::circleFittingPratt,
                     &TCircleFitter::circleFittingTaubin, &TCircleFitter::circleFittingHyper}) {
        if ((f.*fit)(Points)) {
            Check(std::isfinite(f.FX) && std::isfinite(f.FY) && std::isfinite(f.FR) && f.FR > 0,
                  "circle fit gave a non-finite result");
        }
    }
}

void MinZone(const std::vector<TDPoint3D>& Points) {
    TMinZone2DExtended zone;
    zone.init(Points);
    const bool ok = zone.run();
    if (ok) {
        Check(std::isfinite(zone.SlopeAngle()), "minimum zone slope not finite");
        for (const TDPoint3D& P : zone.FittedPointList()) {
            Check(std::isfinite(P.Y), "minimum zone deviation not finite");
        }
    }
    // The hull is read even when run failed, so the comparison below also covers inputs the zone
    // refused.
    const std::vector<TDoubleCoord>& hull = zone.ConvexHull().ConvexHullPointList();
    const TEvaluationError error = zone.LastError();
    // The hull is compared only after these three outcomes; after any other error it is left
    // alone.
    const bool hullBuilt = error == TEvaluationError::_ee_none ||
                           error == TEvaluationError::_ee_equal_x ||
                           error == TEvaluationError::_ee_too_few_points;
    // Limits the literal search, which is run on every such input, to hulls of at most 400 points.
    if (hullBuilt && hull.size() <= 400) {
        const oracle::TZoneChoice literal = oracle::LiteralZoneChoice(hull);
        // The distance is compared with ==, not a tolerance, so both searches must pick the same
        // line and point and reach bit-equal distances.
        Check(zone.MaxLineId() == literal.lineId && zone.MaxPointId() == literal.pointId &&
                  (zone.MaxDistance() == literal.distance),
              "minimum zone differs from the literal search");
    }
}

void CircleError(const std::vector<TDPoint3D>& Points, double Width, bool Rndt, double Angle) {
    TSeriesDataList list;
    for (int s = 0; s < 2; ++s) {
        list.push_back(std::make_unique<TSeriesData>());
        // Points alternate between the two series. With 5 points, indices 0, 2, 4 go to the first
        // and 1, 3 to the second.
        for (std::size_t i = s; i < Points.size(); i += 2) {
            list.back()->AddPoint(Points[i]);
        }
    }
    TCircleErrorMeasurement evaluation;
    evaluation.SetSeriesData(&list);
    evaluation.SetAngleRangeToSmooth(Width);
    evaluation.SetRndtMode(Rndt);
    if (evaluation.evaluateDataForAllSeries()) {
        Check(std::isfinite(evaluation.SlopeInMMOverM()), "centre trend not finite");
    }
    // The smoothed errors are checked whether or not the evaluation succeeded, so a failing run
    // must not leave non-finite values behind.
    for (const auto& series : list) {
        for (const TDPoint3D& P : series->SmoothErrorList()) {
            Check(Finite(P), "smoothed error not finite");
        }
    }
    (void)evaluation.rotateAndEvaluateDataForOneSeries(Angle, 0);
    TCircleSmoother smoother;
    if (smoother.smoothCircle(Points, Width)) {
        Check(std::isfinite(smoother.AbsoluteDeviation()), "smoothing not finite");
    }
}

void Noise(const std::vector<TDPoint3D>& Points, std::uint8_t Alpha, double Custom) {
    TAirNoiseCanceling canceling;
    std::vector<TDPoint3D> result;
    // The byte is taken modulo 5, giving the enum values 0 to 4; the custom value is the same
    // width used for the circle smoothing.
    if (canceling.Reduce(Points, static_cast<TairAlpha>(Alpha % 5), Custom, result)) {
        Check(result.size() == Points.size(), "reduce lost points");
        for (const TDPoint3D& P : result) {
            Check(Finite(P), "reduce gave a non-finite value");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    TReader reader(data, size);
    // Bits 0 and 1 choose the form of X and Y, bit 2 the form of Z, and bit 3 the Rndt mode.
    const std::uint8_t header = reader.Byte();
    const int form = header & 3;
    // The width is a raw double only in form 0; otherwise it is one of the special values.
    const double width = reader.Value(form == 0 ? 0 : 3);
    const double angle = reader.Value(3);
    const std::uint8_t alpha = reader.Byte();
    std::vector<TDPoint3D> points;
    // At most 2000 points are kept. More is checked only before X, so the last point may be
    // completed with zero bytes.
    while (reader.More() && points.size() < 2000) {
        const double x = reader.Value(form);
        const double y = reader.Value(form);
        points.emplace_back(x, y, reader.Value(header & 4 ? 3 : 1));
    }
    // Every evaluator gets the same point list, one after the other.
    LineFits(points);
    CircleFits(points);
    MinZone(points);
    CircleError(points, width, (header & 8) != 0, angle);
    Noise(points, alpha, width);
    return 0;
}
