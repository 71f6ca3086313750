/*
 * Converts scenarios to and from JSON with nlohmann::json. Enums are written as the names in small
 * lookup tables, and each struct is mapped field by field with the WITH_DEFAULT macros, so a key
 * missing from the input keeps the value of a default-constructed object. Reading goes through
 * parse, then CheckKeys against the defaults serialised as JSON, then conversion, then
 * ValidateScenario, and the caller's scenario is overwritten only if every step passes. Every
 * failure, whether thrown or returned, ends up as a message in the error string rather than as an
 * exception. ScenarioToJson writes every mapped field, so ParseScenario accepts its output again.
 */
#include "Simulator/ScenarioJson.h"

#include <array>
#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <utility>

namespace kyr5 {

namespace {

using nlohmann::json;

// Each table pairs an enum value with its JSON spelling; the lookups below scan it linearly, and
// the first match wins.
template <typename TEnum, std::size_t N>
using TEnumNames = std::array<std::pair<TEnum, const char*>, N>;

constexpr TEnumNames<TSimSetup, 5> kSetupNames{{{TSimSetup::Static, "static"},
                                                {TSimSetup::Spindle, "spindle"},
                                                {TSimSetup::Linear, "linear"},
                                                {TSimSetup::Circle, "circle"},
                                                {TSimSetup::Grid, "grid"}}};

constexpr TEnumNames<TMotionKind, 8> kMotionNames{{{TMotionKind::Hold, "hold"},
                                                   {TMotionKind::Spin, "spin"},
                                                   {TMotionKind::MoveZ, "moveZ"},
                                                   {TMotionKind::Travel, "travel"},
                                                   {TMotionKind::Signal, "signal"},
                                                   {TMotionKind::Circle, "circle"},
                                                   {TMotionKind::Grid, "grid"},
                                                   {TMotionKind::BeamOff, "beamOff"}}};

template <typename TEnum, std::size_t N>
void EnumToJson(json& j, TEnum value, const TEnumNames<TEnum, N>& names) {
    for (const auto& [v, name] : names) {
        if (v == value) {
            j = name;
            return;
        }
    }
    // A value missing from the table is written as null, which EnumFromJson later rejects because
    // get<std::string> fails on null.
    j = nullptr;
}

template <typename TEnum, std::size_t N>
void EnumFromJson(const json& j, TEnum& value, const TEnumNames<TEnum, N>& names) {
    // This throws nlohmann's type error when the JSON value is not a string; names compare
    // case-sensitively, so "Spin" is rejected as unknown.
    const std::string text = j.get<std::string>();
    for (const auto& [v, name] : names) {
        if (text == name) {
            value = v;
            return;
        }
    }
    throw std::invalid_argument("unknown value \"" + text + "\"");
}

} // namespace

void to_json(json& j, TSimSetup value) {
    EnumToJson(j, value, kSetupNames);
}
void from_json(const json& j, TSimSetup& value) {
    EnumFromJson(j, value, kSetupNames);
}
void to_json(json& j, TMotionKind value) {
    EnumToJson(j, value, kMotionNames);
}
void from_json(const json& j, TMotionKind& value) {
    EnumFromJson(j, value, kMotionNames);
}

// Each list names the members that are written and read. A member left out is neither saved nor
// loaded, and because CheckKeys uses the serialised defaults as its reference, a file containing
// that member is rejected as an unknown key.
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TMotionSegment, Kind, DurationMs, Rpm, ZTo, MovesZ,
                                                FeedMmPerMin, Axis, To, Dx, Dy, Direction, Turns,
                                                GridPoints, GridPitch, MoveMs, DwellMs)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TProfileTerm, Amplitude, PeriodMm, PhaseDeg)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TSpindleGeometry, CentreX, CentreY, TiltX, TiltY,
                                                Runout, RunoutPerMm, PhaseDeg, TrajectoryAmplitude,
                                                TrajectoryPeriodMm)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TLinearGeometry, StartX, StartY, SlopeX, SlopeY,
                                                ProfileX, ProfileY, SquarenessArcSec,
                                                OpticErrorArcSec, Slope2Y, Profile2X, Profile2Y)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TCircleGeometry, CentreX, CentreY, Radius, Ovality,
                                                OvalityAngleDeg, StartAngleDeg)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TGridGeometry, Distortion)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TAirGeometry, NoiseUm, TurbulenceUm,
                                                TurbulencePeriodMs)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TWarmUpDrift, AmplitudeX, AmplitudeY,
                                                TimeConstantMs)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TInterval, AtMs, DurationMs)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TFaultSpec, CorruptRate, DropRate, CorruptInputRate,
                                                Silences, DisconnectAtMs)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TBatterySpec, StartPercent, DrainPercentPerHour,
                                                Charging, TemperatureC)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TUnitSpec, Enabled, Serial, FirmwareMajor,
                                                FirmwareMinor, FirmwareBuild, Battery, Faults,
                                                EepromSize, LaserCurrent, RollDeg, PitchDeg, Rssi,
                                                AnswerReset, ProgrammingStatus)
NLOHMANN_DEFINE_TYPE_NON_INTRUSIVE_WITH_DEFAULT(TScenario, Name, Seed, Setup, StaticX, StaticY,
                                                SensorRangeUm, MoveFlagUmPerSample, Spindle, Linear,
                                                Circle, Grid, Air, WarmUp, Timeline, Loop,
                                                BeamInterruptions, InterruptionsPerMinute,
                                                InterruptionMs, Detector, Laser)

namespace {

// The keys of `reference` (the defaults written as JSON) are the only keys allowed. Arrays
// of objects are checked against the default element of their type.
json DefaultElementOf(const std::string& key) {
    // This is needed because a default array may be empty and so offer no element to compare
    // against. Keys are matched by bare name at any depth, so every other array, such as ProfileX,
    // is taken as a list of TProfileTerm, and a new array of another type must be added here.
    if (key == "Timeline")
        return json(TMotionSegment{});
    if (key == "BeamInterruptions" || key == "Silences")
        return json(TInterval{});
    return json(TProfileTerm{});
}

void CheckKeys(const json& input, const json& reference, const std::string& where) {
    // This also rejects a scalar or a list given where the defaults hold an object, e.g. "Air": 3.
    if (!input.is_object())
        throw std::invalid_argument(where + " must be an object");
    for (const auto& [key, value] : input.items()) {
        // Builds the dotted path for messages, e.g. Detector.Faults.Silences[1].AtMs; the top
        // level passes an empty where, so its keys carry no leading dot.
        const std::string path = where.empty() ? key : where + "." + key;
        if (!reference.contains(key))
            throw std::invalid_argument("unknown key " + path);
        const json& ref = reference.at(key);
        // Scalars are not type-checked here; a wrong type, such as a string for Seed, fails later
        // in get<TScenario> with nlohmann's message.
        if (ref.is_object()) {
            CheckKeys(value, ref, path);
        } else if (ref.is_array()) {
            if (!value.is_array())
                throw std::invalid_argument(path + " must be a list");
            const json element = DefaultElementOf(key);
            for (std::size_t i = 0; i < value.size(); ++i)
                CheckKeys(value[i], element, path + "[" + std::to_string(i) + "]");
        }
    }
}

bool Finite(double value) {
    return std::isfinite(value);
}

std::string CheckUnit(const TUnitSpec& unit, const std::string& name) {
    const auto rate = [](double r) { return Finite(r) && r >= 0 && r <= 1; };
    // The serial must be exactly six characters, each an ASCII digit: "012345" passes, while
    // "12345" and "12a456" fail.
    if (unit.Serial.size() != 6 || unit.Serial.find_first_not_of("0123456789") != std::string::npos)
        return name + ".Serial must be six digits";
    if (!rate(unit.Faults.CorruptRate) || !rate(unit.Faults.DropRate) ||
        !rate(unit.Faults.CorruptInputRate))
        return name + ".Faults rates must lie between 0 and 1";
    if (unit.EepromSize < 0 || unit.EepromSize > 65528 || unit.EepromSize % 8 != 0)
        return name + ".EepromSize must be a multiple of 8 up to 65528";
    // Major and minor must lie in 0..15 and the build in 0..255; the first failing check decides
    // the message, and later checks are not reached.
    if (unit.FirmwareMajor < 0 || unit.FirmwareMajor > 15 || unit.FirmwareMinor < 0 ||
        unit.FirmwareMinor > 15 || unit.FirmwareBuild < 0 || unit.FirmwareBuild > 255)
        return name + ": firmware version out of range";
    if (unit.LaserCurrent < 0 || unit.LaserCurrent > 65535)
        return name + ".LaserCurrent out of range";
    if (unit.ProgrammingStatus < 0 || unit.ProgrammingStatus > 255)
        return name + ".ProgrammingStatus must be a byte";
    return {};
}

std::string CheckSegment(const TMotionSegment& s, std::size_t index) {
    const std::string name = "Timeline[" + std::to_string(index) + "]";
    // This check applies to every kind, and NaN and infinity fail through Finite; Hold, Signal and
    // BeamOff segments get no other check.
    if (!Finite(s.DurationMs) || s.DurationMs < 0)
        return name + ".DurationMs must be >= 0";
    switch (s.Kind) {
    case TMotionKind::MoveZ:
    case TMotionKind::Travel:
        // Written as !(x > 0) so that NaN, for which every comparison is false, is rejected along
        // with zero and negative values.
        if (!(s.FeedMmPerMin > 0))
            return name + ".FeedMmPerMin must be > 0";
        if (s.Kind == TMotionKind::Travel && s.Axis != 1 && s.Axis != 2)
            return name + ".Axis must be 1 or 2";
        break;
    case TMotionKind::Circle:
        // Either a positive feed or a positive duration is enough; e.g. feed 0 with DurationMs
        // 5000 passes.
        if (!(s.FeedMmPerMin > 0) && !(s.DurationMs > 0))
            return name + " needs FeedMmPerMin or DurationMs";
        if (s.Direction != 1 && s.Direction != -1)
            return name + ".Direction must be 1 or -1";
        if (!(s.Turns > 0))
            return name + ".Turns must be > 0";
        break;
    case TMotionKind::Grid:
        if (s.GridPoints < 1 || s.GridPoints > 250)
            return name + ".GridPoints out of range";
        // The sum test rejects MoveMs = DwellMs = 0 while still letting either one alone be 0;
        // e.g. 1000 and 4500 pass.
        if (!(s.MoveMs >= 0) || !(s.DwellMs >= 0) || !(s.MoveMs + s.DwellMs > 0))
            return name + ": MoveMs and DwellMs must be >= 0, together > 0";
        if (!Finite(s.GridPitch))
            return name + ".GridPitch must be a number";
        break;
    case TMotionKind::Spin:
        if (!Finite(s.Rpm))
            return name + ".Rpm must be a number";
        break;
    default:
        break;
    }
    return {};
}

} // namespace

std::string ValidateScenario(const TScenario& scenario) {
    // Checks run in a fixed order and the first failure is returned, so a file with several errors
    // reports one per attempt. Geometry and Seed are not range-checked.
    if (!(scenario.SensorRangeUm > 0))
        return "SensorRangeUm must be > 0";
    if (!(scenario.Air.NoiseUm >= 0) || !(scenario.Air.TurbulenceUm >= 0) ||
        !(scenario.Air.TurbulencePeriodMs > 0))
        return "Air values must be >= 0 (period > 0)";
    if (!std::isfinite(scenario.WarmUp.AmplitudeX) || !std::isfinite(scenario.WarmUp.AmplitudeY) ||
        !(scenario.WarmUp.TimeConstantMs > 0))
        return "WarmUp amplitudes must be numbers and its time constant > 0";
    if (!(scenario.InterruptionsPerMinute >= 0) || !(scenario.InterruptionMs >= 0))
        return "beam interruption values must be >= 0";
    for (std::size_t i = 0; i < scenario.Timeline.size(); ++i)
        if (auto error = CheckSegment(scenario.Timeline[i], i); !error.empty())
            return error;
    if (auto error = CheckUnit(scenario.Detector, "Detector"); !error.empty())
        return error;
    if (auto error = CheckUnit(scenario.Laser, "Laser"); !error.empty())
        return error;
    return {};
}

bool ParseScenario(const std::string& text, TScenario& scenario, std::string& error) {
    try {
        // json::parse throws on malformed text; that exception and every exception from the steps
        // below land in the catch.
        const json input = json::parse(text);
        // The reference is a default scenario serialised, so the allowed keys follow the NLOHMANN
        // lists above exactly.
        CheckKeys(input, json(TScenario{}), "");
        TScenario parsed = input.get<TScenario>();
        // On success this assigns an empty string, which clears a stale message from an earlier
        // call.
        error = ValidateScenario(parsed);
        if (!error.empty())
            return false;
        // The result is assigned only after validation, so on any failure the caller's scenario
        // keeps its previous contents.
        scenario = std::move(parsed);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

bool LoadScenarioFile(const std::filesystem::path& path, TScenario& scenario, std::string& error) {
    // Binary mode passes the bytes to the parser unchanged.
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot read " + path.string();
        return false;
    }
    std::ostringstream text;
    text << file.rdbuf();
    if (!ParseScenario(text.str(), scenario, error)) {
        // Only the file name prefixes parse and range errors, while a file that cannot be opened
        // is reported with its full path.
        error = path.filename().string() + ": " + error;
        return false;
    }
    return true;
}

std::string ScenarioToJson(const TScenario& scenario) {
    // Output is indented by two spaces, and defaults are written too, so it lists every key a file
    // may use.
    return json(scenario).dump(2);
}

} // namespace kyr5
