/*
 * Turns each TGCodeValue into a format argument taken from one or two configurations. GCodeValueOf
 * sorts a value into text, integer or real kind and asks the matching helper; real values also
 * pass through Finite. Derived values are computed here: dwell times, the automatic feed, the
 * radial factor and the incremental axis letter. A value that cannot be written raises
 * EGCodeGenerator with a translation key, while a value sent to the helper of the wrong kind is an
 * assertion failure.
 */
#include "CNC/GCodeValues.h"

#include <cmath>

#include "CNC/GCodeError.h"
#include "Common/Assert.h"
#include "Common/TolerantCompare.h"
#include "Converter/DistanceConverter.h"
#include "Records/MeasurementConfig.h"

namespace kyr5 {

namespace {

// Largest magnitude written as an integer word; far beyond any machine's travel or feed.
constexpr double kLargestIntegerWord = 1e15;

[[noreturn]] void ThrowNotANumber() {
    throw EGCodeGenerator("GCodeInvalidNumber", "The set-up holds a value that is not a number.");
}

// NaN or infinity raises an error instead of being formatted into the program.
double Finite(double value) {
    if (!std::isfinite(value)) {
        ThrowNotANumber();
    }
    return value;
}

[[noreturn]] void NotOfThisKind() {
    AssertionFailed("GCodeValueOf - value of another kind", "CNC/GCodeValues", __LINE__);
}

// Only the two-configuration program sets Second, so a Second* value used in a
// single-configuration program raises "Something went wrong."
const TMeasurementConfig& SecondOf(const TGCodeValueSource& source) {
    if (source.Second == nullptr) {
        throw EGCodeGenerator("SomethingWentWrong", "Something went wrong.");
    }
    return *source.Second;
}

// A circular set-up holds its positions in micrometres, while programs move in millimetres; the
// conversion goes through UmToMM.
double MicrometresToMillimetres(double value) {
    return TDistanceConverter().UmToMM(value);
}

TFormatArg TextValue(TGCodeValue value, const TGCodeValueSource& source) {
    const TMeasurementConfig& c0 = source.First;
    switch (value) {
    case TGCodeValue::AxisZ:
        return c0.AxisLabelZ();
    case TGCodeValue::AxisX:
        return c0.AxisLabelX();
    case TGCodeValue::IncrementalAxisZ:
        return IncrementalAxisLetter(c0.AxisLabelZ());
    case TGCodeValue::IncrementalAxisX:
        return IncrementalAxisLetter(c0.AxisLabelX());
    case TGCodeValue::SpindleAxis:
        return c0.SpindleAxis();
    case TGCodeValue::SecondAxisZ:
        return SecondOf(source).AxisLabelZ();
    case TGCodeValue::SecondAxisX:
        return SecondOf(source).AxisLabelX();
    default:
        NotOfThisKind();
    }
}

// IsText must list exactly the cases TextValue handles, and IsInteger exactly those of
// IntegerValue. A value missing from its predicate falls through to RealValue and reaches
// NotOfThisKind.
bool IsText(TGCodeValue value) {
    switch (value) {
    case TGCodeValue::AxisZ:
    case TGCodeValue::AxisX:
    case TGCodeValue::IncrementalAxisZ:
    case TGCodeValue::IncrementalAxisX:
    case TGCodeValue::SpindleAxis:
    case TGCodeValue::SecondAxisZ:
    case TGCodeValue::SecondAxisX:
        return true;
    default:
        return false;
    }
}

TFormatArg IntegerValue(TGCodeValue value, const TMeasurementConfig& c0) {
    switch (value) {
    case TGCodeValue::SpindleSpeed:
        return c0.SpindleRotationSpeed();
    case TGCodeValue::RadialFactor:
        return RadialFactor(c0.IsRadialAxis());
    case TGCodeValue::AutomaticAxialFeed:
        return AutomaticAxialFeed(c0.StartPosition(), c0.EndPosition(), c0.NumberOfStages());
    case TGCodeValue::DwellMilliseconds:
        return DwellMilliseconds(c0.SpindleRotationSpeed());
    default:
        NotOfThisKind();
    }
}

bool IsInteger(TGCodeValue value) {
    return value == TGCodeValue::SpindleSpeed || value == TGCodeValue::RadialFactor ||
           value == TGCodeValue::AutomaticAxialFeed || value == TGCodeValue::DwellMilliseconds;
}

double RealValue(TGCodeValue value, const TGCodeValueSource& source) {
    const TMeasurementConfig& c0 = source.First;
    switch (value) {
    case TGCodeValue::StartPosition:
        return c0.StartPosition();
    case TGCodeValue::EndPosition:
        return c0.EndPosition();
    case TGCodeValue::StageStep:
        return c0.StageStep();
    case TGCodeValue::FeedRate:
        return c0.LinearFeedRate();
    case TGCodeValue::RadialEndPosition:
        // On a radial axis the end position is doubled: an end of 10 is written as 20.
        return RadialFactor(c0.IsRadialAxis()) * c0.EndPosition();
    case TGCodeValue::DwellSeconds:
        return static_cast<double>(DwellCount(c0.SpindleRotationSpeed()));
    case TGCodeValue::CircleStartX:
        return MicrometresToMillimetres(c0.StartPosition());
    case TGCodeValue::CircleStartY:
        return MicrometresToMillimetres(c0.EndPosition());
    case TGCodeValue::FirstStartPositionSecondAxis:
        return c0.FirstStartPositionX();
    case TGCodeValue::SecondStartPosition:
        return SecondOf(source).StartPosition();
    case TGCodeValue::SecondStartPositionFirstAxis:
        return SecondOf(source).SecondStartPositionFirstAxis;
    case TGCodeValue::SecondEndPosition:
        return SecondOf(source).EndPosition();
    default:
        NotOfThisKind();
    }
}

// The dwell of a manual axial stage: four turns of the spindle.
double FourRevolutionsInSeconds(std::int32_t spindleRotationSpeed) {
    // A zero or negative speed is refused here, which also keeps the division below from dividing
    // by zero.
    if (spindleRotationSpeed <= 0) {
        throw EGCodeGenerator("GCodeSpindleSpeed",
                              "The spindle rotation speed must be greater than zero.");
    }
    // 60 / speed is seconds per turn, times four turns: 600 rpm gives 0.4 s, and 96 rpm gives 2.5
    // s.
    return 60.0 / spindleRotationSpeed * 4.0;
}

} // namespace

TFormatArg GCodeValueOf(TGCodeValue value, const TGCodeValueSource& source) {
    if (IsText(value)) {
        return TextValue(value, source);
    }
    if (IsInteger(value)) {
        return IntegerValue(value, source.First);
    }
    // Integer values skip Finite because they are already whole numbers; AutomaticAxialFeed checks
    // its own result.
    return Finite(RealValue(value, source));
}

int RadialFactor(bool isRadialAxis) {
    return isRadialAxis ? 2 : 1;
}

std::int64_t DwellCount(std::int32_t spindleRotationSpeed) {
    const double seconds = FourRevolutionsInSeconds(spindleRotationSpeed);
    // Halves to even: 2.5 gives 2, 7.5 gives 8.
    double whole = std::round(seconds);
    // The speed is positive here, so seconds is too. For 96 rpm, 2.5 rounds away from zero to 3,
    // which is odd, so it drops to 2. For 32 rpm, 7.5 rounds to 8, which is even and is kept.
    if (std::fabs(seconds - std::trunc(seconds)) == 0.5 && std::fmod(whole, 2.0) != 0.0) {
        whole -= std::copysign(1.0, seconds);
    }
    return static_cast<std::int64_t>(whole);
}

std::int64_t DwellMilliseconds(std::int32_t spindleRotationSpeed) {
    // Rounded to the nearest millisecond: 96 rpm gives 2500, and 7 rpm gives 34.2857 s, which
    // becomes 34286.
    return std::llround(FourRevolutionsInSeconds(spindleRotationSpeed) * 1000.0);
}

std::int64_t AutomaticAxialFeed(double startPosition, double endPosition,
                                std::int32_t numberOfStages) {
    // Zero stages would divide by zero. A negative count still yields a positive feed because of
    // fabs.
    if (numberOfStages == 0) {
        throw EGCodeGenerator("GCodeNumberOfStages", "The number of stages must not be zero.");
    }
    // The stage length divided by 3 and times 60 gives the feed: from 0 to 100 in 4 stages, 25 / 3
    // × 60 = 500.
    const double feed =
        Finite(std::fabs((endPosition - startPosition) / numberOfStages) / 3.0 * 60.0);
    // Feeds above kLargestIntegerWord are refused with the not-a-number message, which keeps the
    // later cast within std::int64_t.
    if (feed > kLargestIntegerWord) {
        ThrowNotANumber();
    }
    // A whole feed computed a rounding error below its value (100 / 4 / 3 x 60) stays whole.
    const double nearest = std::round(feed);
    // A feed within tolerance of a whole number takes that number; any other feed is floored. From
    // 0 to 100 in 3 stages the feed is 666.67, which is written as 666.
    return static_cast<std::int64_t>(TolerantEqual(feed, nearest) ? nearest : std::floor(feed));
}

std::string IncrementalAxisLetter(const std::string& axisLabel) {
    // Only ASCII capitals are lowered. X, Y and Z become U, V and W, and any other label is
    // returned in lower case, so "A" gives "a".
    std::string lower = axisLabel;
    for (char& c : lower) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    if (lower == "x") {
        return "U";
    }
    if (lower == "y") {
        return "V";
    }
    if (lower == "z") {
        return "W";
    }
    return lower;
}

} // namespace kyr5
