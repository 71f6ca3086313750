// The rules all templates share: dispatch, computed values, extensions, input errors.
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "CNC/CNCControllerType.h"
#include "CNC/GCodeError.h"
#include "CNC/GCodeGeneratorControllerREF.h"
#include "CNC/LatheHassGCodeGeneratorUnit.h"
#include "GCodeTestConfigs.h"

namespace kyr5 {
namespace {

using test::MakeConfig;
using test::TSetup;

// Every refusal and empty-program rule below is checked on each of these four controllers.
constexpr TCNCControllerType kAllControllers[] = {_ct_siemens, _ct_fanuc, _ct_hass, _ct_hass_lathe};

// Case is kept ("NC" in capitals). _ct_none and an unlisted value such as 9 both fall back to
// "txt".
TEST(GCodeRules, FileExtensionPerController) {
    EXPECT_EQ(GetControllerFileExtension(_ct_siemens), "arc");
    EXPECT_EQ(GetControllerFileExtension(_ct_fanuc), "NC");
    EXPECT_EQ(GetControllerFileExtension(_ct_hass), "txt");
    EXPECT_EQ(GetControllerFileExtension(_ct_hass_lathe), "txt");
    EXPECT_EQ(GetControllerFileExtension(_ct_none), "txt");
    EXPECT_EQ(GetControllerFileExtension(static_cast<TCNCControllerType>(9)), "txt");
}

// p = round(60 / rpm x 4), halves to even.
TEST(GCodeRules, DwellCountIsFourRevolutionsInWholeSeconds) {
    // Worked values: 60 / 20 x 4 = 12. At 7 rpm, 240 / 7 = 34.29 gives 34. Exact halves go to the
    // even neighbour: 1.5 at 160 rpm gives 2, 2.5 at 96 gives 2, 7.5 at 32 gives 8, and 0.5 at 480
    // gives 0.
    const struct {
        std::int32_t Rpm;
        std::int64_t Seconds;
    } cases[] = {{20, 12}, {60, 4}, {7, 34}, {160, 2}, {96, 2}, {32, 8}, {480, 0}, {1, 240}};
    for (const auto& c : cases) {
        EXPECT_EQ(DwellCount(c.Rpm), c.Seconds) << c.Rpm << " rpm";
    }
}

// fa = floor(|(end - start) / stages| / 3 x 60).
TEST(GCodeRules, AutomaticAxialFeedTravelsAStageInThreeSeconds) {
    // Worked values: 10 / 3 / 3 x 60 = 66.7 floors to 66. 0.0499 gives 0.998, which floors to 0.
    // Reversing start and end, or a negative stage count (-4), gives the same 500 because of the
    // absolute value. Equal start and end give a feed of 0.
    const struct {
        double Start, End;
        std::int32_t Stages;
        std::int64_t Feed;
    } cases[] = {{0, 100, 4, 500}, {100, 0, 4, 500}, {0, 10, 3, 66},    {0, 1, 1, 20},
                 {0, 0.15, 1, 3},  {-5, 5, 2, 100},  {0, 100, -4, 500}, {0, 0.0499, 1, 0},
                 {3, 3, 5, 0},     {0, 0.3, 1, 6},   {0, 1e-3, 1, 0}};
    for (const auto& c : cases) {
        EXPECT_EQ(AutomaticAxialFeed(c.Start, c.End, c.Stages), c.Feed)
            << c.Start << " .. " << c.End << " in " << c.Stages;
    }
}

// X, Y and Z in either case become U, V and W. Any other label is only lower-cased ("A" to "a",
// "X1" to "x1"), and an empty label stays empty.
TEST(GCodeRules, LatheIncrementalLetters) {
    const struct {
        const char* Label;
        const char* Letter;
    } cases[] = {{"X", "U"}, {"x", "U"}, {"Y", "V"}, {"y", "V"},   {"Z", "W"},
                 {"z", "W"}, {"A", "a"}, {"C", "c"}, {"X1", "x1"}, {"", ""}};
    for (const auto& c : cases) {
        EXPECT_EQ(TLatheHassGCodeGeneratorUnit::incrementalAxisLetter(c.Label), c.Letter)
            << c.Label;
    }
}

// Combinations without a template: the program stays empty for every controller.
TEST(GCodeRules, NoProgramWithoutATemplate) {
    const struct {
        const char* Name;
        TSetup Setup;
    } cases[] = {
        {"axial semi-automatic", {.Type = _mt_axial, .Method = pcm_semiAuto}},
        {"straightness manual", {.Type = _mt_straightness, .Method = pcm_manual}},
        {"no type", {.Type = _mt_none, .Method = pcm_auto}},
        {"coaxial", {.Type = _mt_coaxial, .Method = pcm_auto}},
        {"squareness as one configuration", {.Type = _mt_squareness, .Method = pcm_manual}},
        {"unknown capture method",
         {.Type = _mt_axial, .Method = static_cast<TPointCaptureMethod>(7)}},
    };
    // A fresh generator for each pair, so an empty result is never one left over from an earlier
    // case.
    for (const auto& c : cases) {
        for (TCNCControllerType type : kAllControllers) {
            TGCodeGeneratorControllerREF controller;
            controller.GenerateGcode(type, MakeConfig(c.Setup));
            EXPECT_TRUE(controller.GCode().empty()) << c.Name << ", controller " << int(type);
        }
    }
}

// The other three controllers have a circular template; the lathe has none.
TEST(GCodeRules, LatheHasNoCircularProgram) {
    TGCodeGeneratorControllerREF controller;
    controller.GenerateGcode(_ct_hass_lathe, MakeConfig({.Type = _mt_circural, .Start = 1000}));
    EXPECT_TRUE(controller.GCode().empty());
}

// Automatic axial has templates for the real controllers, but _ct_none still writes no program.
TEST(GCodeRules, NoControllerWritesNothing) {
    TGCodeGeneratorControllerREF controller;
    controller.GenerateGcode(_ct_none, MakeConfig({.Type = _mt_axial, .Method = pcm_auto}));
    EXPECT_TRUE(controller.GCode().empty());
}

// A set-up without a template must not leave the previous program on show.
TEST(GCodeRules, GeneratingClearsThePreviousProgram) {
    TGCodeGeneratorControllerREF controller;
    controller.GenerateGcode(_ct_fanuc, MakeConfig({.Type = _mt_axial, .Method = pcm_auto}));
    ASSERT_FALSE(controller.GCode().empty());
    // Straightness manual has no template; the Fanuc axial program from the first run must not
    // stay behind.
    controller.GenerateGcode(_ct_fanuc,
                             MakeConfig({.Type = _mt_straightness, .Method = pcm_manual}));
    EXPECT_TRUE(controller.GCode().empty());
}

// Values a program cannot be written with are refused with a message, leaving no program.
TEST(GCodeRules, UnwritableValuesAreRefused) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Zero or negative rpm gives the spindle key, no stages on automatic axial gives the stages
    // key, and NaN or infinity in start, end or feed gives the invalid-number key.
    const struct {
        const char* Name;
        TSetup Setup;
        const char* Key;
    } cases[] = {
        {"manual axial at 0 rpm",
         {.Type = _mt_axial, .Method = pcm_manual, .Stages = 2, .Rpm = 0},
         "GCodeSpindleSpeed"},
        {"manual axial at -20 rpm",
         {.Type = _mt_axial, .Method = pcm_manual, .Stages = 2, .Rpm = -20},
         "GCodeSpindleSpeed"},
        {"automatic axial without stages",
         {.Type = _mt_axial, .Method = pcm_auto, .End = 100, .Stages = 0},
         "GCodeNumberOfStages"},
        {"start not a number",
         {.Type = _mt_straightness, .Method = pcm_auto, .Start = nan},
         "GCodeInvalidNumber"},
        {"infinite end",
         {.Type = _mt_axial, .Method = pcm_auto, .End = std::numeric_limits<double>::infinity()},
         "GCodeInvalidNumber"},
        {"feed not a number",
         {.Type = _mt_straightness, .Method = pcm_semiAuto, .Feed = nan},
         "GCodeInvalidNumber"},
    };
    for (const auto& c : cases) {
        for (TCNCControllerType type : kAllControllers) {
            TGCodeGeneratorControllerREF controller;
            // Refusal is an EGCodeGenerator carrying a key and a non-empty message; ADD_FAILURE is
            // reached only if nothing is thrown.
            try {
                controller.GenerateGcode(type, MakeConfig(c.Setup));
                ADD_FAILURE() << c.Name << ": no error, controller " << int(type);
            } catch (const EGCodeGenerator& e) {
                EXPECT_EQ(e.Key(), c.Key) << c.Name;
                EXPECT_STRNE(e.what(), "");
            }
            // Even after the throw, the generator holds no program.
            EXPECT_TRUE(controller.GCode().empty()) << c.Name;
        }
    }
}

} // namespace
} // namespace kyr5
