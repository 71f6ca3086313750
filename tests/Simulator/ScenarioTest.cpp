/*
 * Checks the JSON form of scenarios. ScenarioToJson and ParseScenario must round-trip every value,
 * and absent keys must keep their defaults. Bad text must be refused with an error naming the key
 * or rule, leaving the target scenario untouched. Every preset must validate and survive the round
 * trip, and LoadScenarioFile must read the shipped test-data files and report a missing one.
 */
#include <gtest/gtest.h>

#include "Simulator/ScenarioBuilder.h"
#include "Simulator/ScenarioJson.h"

namespace kyr5 {
namespace {

TEST(ScenarioJson, RoundTripKeepsEveryValue) {
    TSpindleGeometry g;
    g.CentreX = 12.5;
    g.TiltY = -0.02;
    TScenarioBuilder b("round trip");
    // The seed needs more than 32 bits, so the round trip shows it is not narrowed.
    b.Seed(123456789012345ULL).Spindle(g).Noise(0.7).Turbulence(1.5, 2000);
    b.Hold(1000).SpinAlongZ(2000, 600, 40).Travel(2, 100, 600).Grid(4, 500, 100, 200);
    // DetectorSpec gives access to the detector's settings outside the chained calls, here to add
    // a fault silence.
    b.Interruption(300, 50).DetectorSpec().Faults.Silences.push_back({100, 6000});
    b.LaserSpec().Serial = "123456";
    const TScenario original = b.Build();

    TScenario parsed;
    std::string error;
    ASSERT_TRUE(ParseScenario(ScenarioToJson(original), parsed, error)) << error;
    // Comparing the two JSON texts checks every field at once, including those the expectations
    // below do not name.
    EXPECT_EQ(ScenarioToJson(parsed), ScenarioToJson(original));
    EXPECT_EQ(parsed.Seed, 123456789012345ULL);
    // Hold, SpinAlongZ, Travel and Grid give four entries; SpinAlongZ is stored as a Spin with
    // MovesZ set.
    EXPECT_EQ(parsed.Timeline.size(), 4u);
    EXPECT_EQ(parsed.Timeline[1].Kind, TMotionKind::Spin);
    EXPECT_TRUE(parsed.Timeline[1].MovesZ);
    EXPECT_EQ(parsed.Laser.Serial, "123456");
}

TEST(ScenarioJson, MissingKeysKeepDefaults) {
    TScenario parsed;
    std::string error;
    ASSERT_TRUE(ParseScenario(R"({"Setup": "circle", "Circle": {"Radius": 1500}})", parsed, error))
        << error;
    EXPECT_EQ(parsed.Setup, TSimSetup::Circle);
    EXPECT_EQ(parsed.Circle.Radius, 1500);
    // Ovality was not given, so it must equal the default of a fresh TCircleGeometry.
    EXPECT_EQ(parsed.Circle.Ovality, TCircleGeometry{}.Ovality);
    EXPECT_EQ(parsed.Detector.Serial, "000001");
    EXPECT_EQ(parsed.Laser.Serial, "000002");
}

struct TBadScenario {
    const char* Text;
    const char* ErrorPart;
};

// Each case pairs a bad text with a fragment that must appear in the error message.
class ScenarioJsonErrors : public testing::TestWithParam<TBadScenario> {};

TEST_P(ScenarioJsonErrors, AreReportedAndLeaveTheScenarioUnchanged) {
    TScenario scenario;
    scenario.Name = "untouched";
    std::string error;
    EXPECT_FALSE(ParseScenario(GetParam().Text, scenario, error));
    EXPECT_NE(error.find(GetParam().ErrorPart), std::string::npos) << error;
    // Name is set before parsing, so a failed parse that still wrote into the scenario would show
    // here.
    EXPECT_EQ(scenario.Name, "untouched");
}

// Unknown keys are reported with their full path, array index included. Other cases cover an
// unknown enum value, a missing required field, range and format rules, a wrong JSON type, and a
// syntax error (the last text lacks its closing brace).
INSTANTIATE_TEST_SUITE_P(
    Cases, ScenarioJsonErrors,
    testing::Values(
        TBadScenario{R"({"Sead": 3})", "unknown key Sead"},
        TBadScenario{R"({"Spindle": {"Runnout": 3}})", "unknown key Spindle.Runnout"},
        TBadScenario{R"({"Timeline": [{"Kind": "hold"}, {"Rmp": 1}]})",
                     "unknown key Timeline[1].Rmp"},
        TBadScenario{R"({"Setup": "lathe"})", "unknown value \"lathe\""},
        TBadScenario{R"({"Timeline": [{"Kind": "travel", "To": 100}]})",
                     "Timeline[0].FeedMmPerMin"},
        TBadScenario{R"({"Timeline": [{"Kind": "circle", "FeedMmPerMin": 100, "Turns": -1}]})",
                     "Turns"},
        TBadScenario{R"({"Timeline": [{"Kind": "grid", "MoveMs": 0, "DwellMs": 0}]})",
                     "together > 0"},
        TBadScenario{R"({"Detector": {"Serial": "12AB56"}})", "six digits"},
        TBadScenario{R"({"Laser": {"Faults": {"CorruptRate": 1.5}}})", "between 0 and 1"},
        TBadScenario{R"({"Detector": {"EepromSize": 20}})", "multiple of 8"},
        TBadScenario{R"({"SensorRangeUm": 0})", "SensorRangeUm"},
        TBadScenario{R"({"Seed": "x"})", "type"}, TBadScenario{R"({"Seed": 1)", "parse"}));

TEST(ScenarioPresets, AreValidAndSurviveJson) {
    ASSERT_FALSE(ScenarioPresetNames().empty());
    for (const std::string& name : ScenarioPresetNames()) {
        TScenario preset;
        ASSERT_TRUE(ScenarioPreset(name, preset));
        // ValidateScenario returns an empty string for a valid scenario.
        EXPECT_EQ(ValidateScenario(preset), "") << name;
        EXPECT_FALSE(preset.Timeline.empty()) << name;
        TScenario parsed;
        std::string error;
        EXPECT_TRUE(ParseScenario(ScenarioToJson(preset), parsed, error)) << name << ": " << error;
    }
    TScenario unknown;
    // A name that is not a preset returns false.
    EXPECT_FALSE(ScenarioPreset("lathe", unknown));
}

TEST(ScenarioJson, LoadsTheScenarioFilesShippedWithTheTests) {
    for (const char* file : {"spindle_runout.json", "straightness_auto.json"}) {
        TScenario scenario;
        std::string error;
        // The path is built from the KYR5_TEST_DATA_DIR macro.
        EXPECT_TRUE(LoadScenarioFile(std::string(KYR5_TEST_DATA_DIR) + "/Simulator/" + file,
                                     scenario, error))
            << error;
    }
    TScenario scenario;
    std::string error;
    EXPECT_FALSE(LoadScenarioFile(std::string(KYR5_TEST_DATA_DIR) + "/Simulator/missing.json",
                                  scenario, error));
    // A file that does not exist fails with an error containing "cannot read".
    EXPECT_NE(error.find("cannot read"), std::string::npos);
}

} // namespace
} // namespace kyr5
