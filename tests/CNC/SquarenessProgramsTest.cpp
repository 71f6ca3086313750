// The squareness program, written from the two configurations of the squareness page.
#include <gtest/gtest.h>

#include "CNC/GCodeError.h"
#include "CNC/GCodeGeneratorControllerREF.h"
#include "GCodeTestConfigs.h"

namespace kyr5 {
namespace {

using test::Lines;

// c0: first axis X from 10.25 to 310.5, the second axis Y standing at 20.125, 600 mm/min.
// c1: second axis from 40 to 240.75, the first axis standing at 10.25. c1 carries other axis
// letters and another feed, so that a value read from the wrong configuration shows.
std::vector<TMeasurementConfig> SquarenessConfigs() {
    std::vector<TMeasurementConfig> configs{TMeasurementConfig(_mt_squareness),
                                            TMeasurementConfig(_mt_squareness)};
    TMeasurementConfig& c0 = configs[0];
    c0.SetPointCaptureMethod(pcm_manual);
    c0.SetAxisLabelX("X");
    c0.SetAxisLabelZ("Y");
    c0.SetStartPosition(10.25);
    c0.SetEndPosition(310.5);
    c0.SetFirstStartPositionX(20.125);
    c0.SecondStartPositionFirstAxis = -1;
    c0.SetLinearFeedRate(600);
    TMeasurementConfig& c1 = configs[1];
    c1.SetPointCaptureMethod(pcm_manual);
    c1.SetAxisLabelX("A");
    c1.SetAxisLabelZ("B");
    c1.SetStartPosition(40);
    c1.SetEndPosition(240.75);
    c1.SetFirstStartPositionX(-1);
    c1.SecondStartPositionFirstAxis = 10.25;
    c1.SetLinearFeedRate(900);
    return configs;
}

const char* const kFanucSquareness = R"gc(%
O8000 (Straightness);
G94;
G53;
G90 F600;
G01 X10.250;
G01 Y20.125;
M0;
G01 X310.500;
G04 P2000;
G01 B40.000;
G01 A10.250;
M0;
G01 B240.750;
G04 P2000;
G01 X10.250;
G01 Y20.125;
M30;
%
)gc";

const char* const kSiemensSquareness = R"gc(%MPF 1000
N10 G94 G71
N15 G53
N20 G90
N25 G90 F600
N30 G1 X10.250
N35 G1 Y20.125
N40 M0
N45 G1 X310.500
N50 G4 F2
N55 G0 B40.000
N60 G1 A10.250
N65 M0
N70 G1 B240.750
N75 G4 F2
N80 G1 X10.250
N85 G1 Y20.125
N90 M30
)gc";

std::vector<std::string> Generated(TCNCControllerType type,
                                   const std::vector<TMeasurementConfig>& configs) {
    TGCodeGeneratorControllerREF controller;
    controller.GenerateGcode(type, configs);
    return controller.GCode();
}

TEST(SquarenessProgram, FanucTemplate) {
    EXPECT_EQ(Generated(_ct_fanuc, SquarenessConfigs()), Lines(kFanucSquareness));
}

TEST(SquarenessProgram, SiemensTemplateWithRapidMoveAndBlockNumbers) {
    EXPECT_EQ(Generated(_ct_siemens, SquarenessConfigs()), Lines(kSiemensSquareness));
}

// Haas mill and lathe: the Fanuc program with "G21;" as fifth line, 20 lines.
TEST(SquarenessProgram, HassTemplatesAddMetricModeAsFifthLine) {
    std::vector<std::string> expected = Lines(kFanucSquareness);
    expected.insert(expected.begin() + 4, "G21;");
    ASSERT_EQ(expected.size(), 20u);
    EXPECT_EQ(Generated(_ct_hass, SquarenessConfigs()), expected);
    EXPECT_EQ(Generated(_ct_hass_lathe, SquarenessConfigs()), expected);
}

TEST(SquarenessProgram, DecimalPointsWhateverTheProcessSeparator) {
    const test::TCommaSeparator comma;
    EXPECT_EQ(Generated(_ct_fanuc, SquarenessConfigs()), Lines(kFanucSquareness));
}

TEST(SquarenessProgram, ListWhoseFirstElementIsNoSquarenessGivesNoProgram) {
    std::vector<TMeasurementConfig> configs = SquarenessConfigs();
    configs[0].SetMeasurementType(_mt_straightness);
    for (TCNCControllerType type : {_ct_siemens, _ct_fanuc, _ct_hass, _ct_hass_lathe}) {
        EXPECT_TRUE(Generated(type, configs).empty()) << int(type);
    }
}

TEST(SquarenessProgram, NoControllerGivesNoProgram) {
    EXPECT_TRUE(Generated(_ct_none, SquarenessConfigs()).empty());
}

// An empty list, or a squareness list without its second axis, is a caller's fault.
TEST(SquarenessProgram, IncompleteListIsAnError) {
    std::vector<TMeasurementConfig> one = SquarenessConfigs();
    one.pop_back();
    for (const auto& configs : {std::vector<TMeasurementConfig>{}, one}) {
        TGCodeGeneratorControllerREF controller;
        try {
            controller.GenerateGcode(_ct_fanuc, configs);
            ADD_FAILURE() << "no error for a list of " << configs.size();
        } catch (const EGCodeGenerator& e) {
            EXPECT_STREQ(e.what(), "Something went wrong.");
        }
        EXPECT_TRUE(controller.GCode().empty());
    }
}

} // namespace
} // namespace kyr5
