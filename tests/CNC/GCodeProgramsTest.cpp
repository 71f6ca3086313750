// Every single-configuration template of the four controller families, line by line. The
// expected programs are written out by hand from the templates.
#include <algorithm>
#include <cctype>
#include <gtest/gtest.h>
#include <sstream>

#include "CNC/GCodeGeneratorControllerREF.h"
#include "Common/DecimalSeparator.h"
#include "GCodeTestConfigs.h"

namespace kyr5 {
namespace {

using test::Lines;
using test::MakeConfig;
using test::TSetup;

// Axial, automatic: start 0, end 100, 4 stages: fa = 100 / 4 / 3 x 60 = 500. The measured
// axis is called Y: Fanuc and Haas still write Z, Siemens writes the label.
const TSetup kAxialAuto{
    .Type = _mt_axial, .Method = pcm_auto, .Start = 0, .End = 100, .Stages = 4, .AxisZ = "Y"};
// Odd numbers: 12.3456 rounds to 12.346; fa = |(-7.5 - 12.3456) / 3| / 3 x 60 = 132.304.
const TSetup kAxialAutoOdd{
    .Type = _mt_axial, .Method = pcm_auto, .Start = 12.3456, .End = -7.5, .Stages = 3};
// Axial, manual: 3 stages from 10 by 5 at 1500 mm/min, S at 20 rpm: four revolutions take
// 60 / 20 x 4 = 12 s, written G04 P12000 (ms) on Fanuc and Haas.
const TSetup kAxialManual{.Type = _mt_axial,
                          .Method = pcm_manual,
                          .Start = 10,
                          .End = 20,
                          .Stages = 3,
                          .Step = 5,
                          .Feed = 1500,
                          .Rpm = 20};
// Two stages at 160 rpm: p = 1.5, rounded to even 2. The feed 1500.4 writes F1500.
const TSetup kAxialManualTwo{.Type = _mt_axial,
                             .Method = pcm_manual,
                             .Start = 10,
                             .End = 15,
                             .Stages = 2,
                             .Step = 5,
                             .Feed = 1500.4,
                             .Rpm = 160};
// Lathe: axis X moves incrementally with U; 96 rpm: four revolutions take 2500 ms.
const TSetup kAxialManualLathe{.Type = _mt_axial,
                               .Method = pcm_manual,
                               .Start = 10,
                               .End = 15,
                               .Stages = 2,
                               .Step = 5,
                               .Feed = 1500,
                               .AxisZ = "X",
                               .Rpm = 96};
// No stages: only the opening and closing lines, and no dwell to compute from 0 rpm.
const TSetup kAxialManualNoStages{.Type = _mt_axial, .Method = pcm_manual, .Stages = 0, .Rpm = 0};
// Straightness, automatic, radial axis (a = 2): end 50 is written 100.
const TSetup kStraightAutoRadial{.Type = _mt_straightness,
                                 .Method = pcm_auto,
                                 .Start = 10,
                                 .End = 50,
                                 .Feed = 1000,
                                 .Radial = true};
const TSetup kStraightAutoLinear{
    .Type = _mt_straightness, .Method = pcm_auto, .Start = 0, .End = 200, .Feed = 1000};
// Lathe, radial axis X with transverse axis X.
const TSetup kStraightAutoLathe{.Type = _mt_straightness,
                                .Method = pcm_auto,
                                .Start = 10,
                                .End = 50,
                                .Feed = 1000,
                                .AxisZ = "X",
                                .AxisX = "X",
                                .Radial = true};
const TSetup kStraightSemi{.Type = _mt_straightness,
                           .Method = pcm_semiAuto,
                           .Start = 5.5,
                           .End = 300.25,
                           .Feed = 800.4,
                           .AxisZ = "Y"};
const TSetup kStraightSemiRadial{.Type = _mt_straightness,
                                 .Method = pcm_semiAuto,
                                 .Start = 5.5,
                                 .End = 300.25,
                                 .Feed = 800.4,
                                 .AxisZ = "Y",
                                 .Radial = true};
// Circular: the start point is held in micrometres and written in millimetres.
const TSetup kCircular{.Type = _mt_circural, .Method = pcm_auto, .Start = 12500, .End = -3250};

constexpr TCNCControllerType kAllControllers[] = {_ct_fanuc, _ct_hass, _ct_hass_lathe, _ct_siemens};

const char* const kFanucAxialAuto = R"gc(%
O8000 (Axial)
G94 G01
G90 Z0.000 F2000
M0 (Press START in software)
G4 P2000
S60 M3
G4 P6000
G90 Z100.000 F500
G4 P6000
M5
G4 P2000
M0 (Press STOP in software)
M30
%
)gc";

const char* const kFanucAxialManual = R"gc(%
O8000 (Axial)
G94 G01
G90 Z10.000 F1500
M0 (Press START in software)
S20 M3
G04 P12000
M0 (Press STOP in software)
G91 Z5.000 F1500
M0 (Press START in software)
S20 M3
G04 P12000
M0 (Press STOP in software)
G91 Z5.000 F1500
M0 (Press START in software)
S20 M3
G04 P12000
M0 (Press STOP in software)
M5
M30
%
)gc";

const char* const kCircularBody = R"gc(#1 = 12.50 (PKT-STARTOWY-X)
#2 = -3.25 (PKT-STARTOWY-Y)
#3 = 1 (ŚRODEK OKRĘGU-X)
G90 G01 F200 G17
X#1 Y#2
G91
X#3
M0
G04 P2000
G02 I[-#3] J0
G02 I[-#3] J0
G02 I[-#3] J0
G04 P2000
G03 I[-#3] J0
G03 I[-#3] J0
G03 I[-#3] J0
M0
G01 X-#3
M30
)gc";

struct TProgramCase {
    const char* Name;
    TCNCControllerType Controller;
    TSetup Setup;
    std::string Expected;
};

void PrintTo(const TProgramCase& c, std::ostream* os) {
    *os << c.Name;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    text.replace(text.find(from), from.size(), to);
    return text;
}

std::vector<TProgramCase> Cases() {
    const std::string circular = kCircularBody;
    return {
        {"FanucAxialAutomatic", _ct_fanuc, kAxialAuto, kFanucAxialAuto},
        {"HassAxialAutomatic", _ct_hass, kAxialAuto,
         Replaced(kFanucAxialAuto, "G94 G01\n", "G94 G01 G21\n")},
        {"LatheAxialAutomatic", _ct_hass_lathe, kAxialAuto,
         "%\nO8000 (Axial)\nG98 G01 G21\nZ0.000 F2000\nM0 (Press START in software)\n"
         "G4 P2000\nS60 M3\nG4 P6000\nZ100.000 F500\nG4 P6000\nM5\nG4 P2000\n"
         "M0 (Press STOP in software)\nM30\n%\n"},
        {"SiemensAxialAutomatic", _ct_siemens, kAxialAuto,
         "%MPF 1000\nN10 G94 G71 G01\nN15 G90 Y0.000 F2000\nN20 M0; Press START in software\n"
         "N25 G4 F2\nN30 S=60 M3\nN35 G4 F6\nN40 G90 Y100.000 F500\nN45 G4 F6\nN50 M5\n"
         "N55 G4 F2\nN60 M0; Press STOP in software\nN65 M30\n"},
        {"FanucAxialAutomaticOddNumbers", _ct_fanuc, kAxialAutoOdd,
         Replaced(Replaced(kFanucAxialAuto, "Z0.000 F2000", "Z12.346 F2000"), "Z100.000 F500",
                  "Z-7.500 F132")},
        {"FanucAxialManual", _ct_fanuc, kAxialManual, kFanucAxialManual},
        {"HassAxialManual", _ct_hass, kAxialManual,
         Replaced(kFanucAxialManual, "G94 G01\n", "G94 G01 G21\n")},
        {"LatheAxialManual", _ct_hass_lathe, kAxialManualLathe,
         "%\nO8000 (Axial)\nG98 G01 G21\nX10.000 F1500\nM0 (Press START in software)\nS96 M3\n"
         "G04 P2500\nM0 (Press STOP in software)\nU5.000 F1500\nM0 (Press START in software)\n"
         "S96 M3\nG04 P2500\nM0 (Press STOP in software)\nM5\nM30\n%\n"},
        // 14 lines, numbered from N10 on the second to N70 on the fourteenth.
        {"SiemensAxialManual", _ct_siemens, kAxialManualTwo,
         "%MPF 1000\nN10 G94 G71 G01\nN15 G90 Z10.000 F1500\nN20 M0; Press START in software\n"
         "N25 S=160 M3\nN30 G4 F2\nN35 M0; Press STOP in software\nN40 G91 Z5.000 F1500\n"
         "N45 M0; Press START in software\nN50 S=160 M3\nN55 G4 F2\n"
         "N60 M0; Press STOP in software\nN65 M5\nN70 M30\n"},
        {"FanucAxialManualNoStages", _ct_fanuc, kAxialManualNoStages,
         "%\nO8000 (Axial)\nG94 G01\nM5\nM30\n%\n"},
        {"SiemensAxialManualNoStages", _ct_siemens, kAxialManualNoStages,
         "%MPF 1000\nN10 G94 G71 G01\nN15 M5\nN20 M30\n"},
        {"FanucStraightnessAutomaticRadial", _ct_fanuc, kStraightAutoRadial,
         "% Automatic str\nO8000;\nG94 G53 G90;\nG01 Z10.000 F1000;\nM0;\nG91 X2;\n"
         "G04 P100;\nG91 X-2\nG04 P1000;\nG90 Z100.000;\nM30;\n%\n"},
        {"HassStraightnessAutomaticLinear", _ct_hass, kStraightAutoLinear,
         "% Automatic str\nO8000;\nG94 G53 G21;\nZ0.000 F1000;\nM0;\nG91 X1;\nG04 P100;\n"
         "G91 X-1\nG04 P1000;\nG90 Z200.000;\nM30;\n%\n"},
        {"LatheStraightnessAutomaticRadial", _ct_hass_lathe, kStraightAutoLathe,
         "% Automatic str\nO8000;\nG94 G53 G21;\nX10.000 F1000;\nM0;\nU2;\nG04 P100;\nU-2\n"
         "G04 P1000;\nX100.000;\nM30;\n%\n"},
        {"SiemensStraightnessAutomaticRadial", _ct_siemens, kStraightAutoRadial,
         "%MPF 1000\nN10 G94 G53 G90;\nN15 G1 Z10.000 F1000;\nN20 M0;\nN25 G91 X2;\n"
         "N30 G4 F0.1;\nN35 G91 X-2\nN40 G4 F1;\nN45 G90 Z100.000;\nN50 M30;\n"},
        {"FanucStraightnessSemiAutomatic", _ct_fanuc, kStraightSemi,
         "%\nO8000 (Straightness);\nG94;\nG53;\nG90;\nG01 Y5.500 F800;\n"
         "M0 (Press START in software);\nY300.250;\nM30;\n%\n"},
        {"HassStraightnessSemiAutomaticRadial", _ct_hass, kStraightSemiRadial,
         "O8000\nG00 G90 G53 G21\nG01 Y5.500 F800;\nM0\nY600.500\nM30\n"},
        {"LatheStraightnessSemiAutomatic", _ct_hass_lathe, kStraightSemi,
         "O8000\nG98 G53 G21\nG01 Y5.500 F800;\nM0\nY300.250\nM30\n"},
        // The first line, G94 G71, carries no block number.
        {"SiemensStraightnessSemiAutomatic", _ct_siemens, kStraightSemi,
         "G94 G71\nN10 G53\nN15 G90\nN20 G1 Y5.500 F800\nN25 M0; Press START in software!!!\n"
         "N30 Y300.250\nN35 M30\n"},
        {"FanucCircular", _ct_fanuc, kCircular, "O8000 (Circular)\n" + circular},
        {"HassCircular", _ct_hass, kCircular, "O8000 (Circular)\n" + circular},
        {"SiemensCircular", _ct_siemens, kCircular,
         "%MPF 1000\nN10 #1 = 12.50;PKT-STARTOWY-X\nN15 #2 = -3.25 ;PKT-STARTOWY-Y\n"
         "N20 #3 = 1;ŚRODEK OKRĘGU-X\nN25 G90 G01 F200 G17\nN30 X#1 Y#2\nN35 G91\nN40 X#3\n"
         "N45 M0\nN50 G04 P2000\nN55 G02 I[-#3] J0\nN60 G02 I[-#3] J0\nN65 G02 I[-#3] J0\n"
         "N70 G04 P2000\nN75 G03 I[-#3] J0\nN80 G03 I[-#3] J0\nN85 G03 I[-#3] J0\nN90 M0\n"
         "N95 G01 X-#3\nN100 M30\n"},
    };
}

TGCodeLines Program(TCNCControllerType controller, const TSetup& setup) {
    TGCodeGeneratorControllerREF generator;
    generator.GenerateGcode(controller, MakeConfig(setup));
    return generator.GCode();
}

// The words of a block: no block number, no comment (in parentheses or after ';'), no
// parameter assignment.
std::vector<std::string> Words(const std::string& line) {
    std::string text = line.substr(0, line.find(';'));
    for (std::size_t open; (open = text.find('(')) != std::string::npos;) {
        text.erase(open, text.find(')', open) - open + 1);
    }
    std::vector<std::string> words;
    std::istringstream in(text);
    for (std::string word; in >> word;) {
        if (std::isupper(static_cast<unsigned char>(word[0])) && word[0] != 'N') {
            words.push_back(word);
        }
    }
    return words;
}

// The number of a G word ("G01" and "G1" are both 1), or -1 for another word.
int GNumber(const std::string& word) {
    if (word[0] != 'G' || word.size() < 2 || !std::isdigit(static_cast<unsigned char>(word[1]))) {
        return -1;
    }
    return std::stoi(word.substr(1));
}

class GCodeProgramTest : public testing::TestWithParam<TProgramCase> {};

TEST_P(GCodeProgramTest, WritesTheTemplateLineByLine) {
    const TProgramCase& c = GetParam();
    TGCodeGeneratorControllerREF controller;
    controller.GenerateGcode(c.Controller, MakeConfig(c.Setup));
    EXPECT_EQ(controller.GCode(), Lines(c.Expected));
}

// A user whose locale writes decimal commas gets the same programs, points and all.
TEST_P(GCodeProgramTest, WritesDecimalPointsWhateverTheProcessSeparator) {
    const TProgramCase& c = GetParam();
    const test::TCommaSeparator comma;
    TGCodeGeneratorControllerREF controller;
    controller.GenerateGcode(c.Controller, MakeConfig(c.Setup));
    EXPECT_EQ(controller.GCode(), Lines(c.Expected));
}

// Fanuc and Haas end a block at ';': a text after it would be read as a block of its own, so a
// comment inside a block is in parentheses. (Siemens comments start with ';'.)
TEST_P(GCodeProgramTest, FanucAndHaasSemicolonOnlyEndsABlock) {
    const TProgramCase& c = GetParam();
    if (c.Controller == _ct_siemens) {
        GTEST_SKIP() << "';' starts a comment on Siemens";
    }
    for (const std::string& line : Program(c.Controller, c.Setup)) {
        const std::size_t semicolon = line.find(';');
        EXPECT_TRUE(semicolon == std::string::npos || semicolon + 1 == line.size()) << line;
    }
}

// A block starts with an address letter, '%', '#' or a comment: a program number written
// with a zero ("08000") has no address.
TEST_P(GCodeProgramTest, EveryBlockStartsWithAnAddress) {
    const TProgramCase& c = GetParam();
    for (const std::string& line : Program(c.Controller, c.Setup)) {
        ASSERT_FALSE(line.empty());
        EXPECT_TRUE(std::isupper(static_cast<unsigned char>(line[0])) ||
                    std::string("%#(").find(line[0]) != std::string::npos)
            << line;
    }
}

INSTANTIATE_TEST_SUITE_P(AllDialects, GCodeProgramTest, testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TProgramCase>& param) {
                             return std::string(param.param.Name);
                         });

// The manual stage dwells four spindle revolutions; Fanuc and Haas count G04 P in ms.
TEST(GCodeManualAxialDwell, IsFourRevolutionsInMillisecondsOnFanucAndHaas) {
    const struct {
        int Rpm;
        const char* Dwell;
    } cases[] = {{20, "G04 P12000"}, {7, "G04 P34286"},  {96, "G04 P2500"},
                 {160, "G04 P1500"}, {1, "G04 P240000"}, {480, "G04 P500"}};
    for (const TCNCControllerType controller : {_ct_fanuc, _ct_hass, _ct_hass_lathe}) {
        for (const auto& c : cases) {
            TSetup setup = kAxialManual;
            setup.Rpm = c.Rpm;
            const TGCodeLines lines = Program(controller, setup);
            const auto dwells = std::count_if(lines.begin(), lines.end(), [](const auto& line) {
                return line.starts_with("G04");
            });
            EXPECT_EQ(dwells, setup.Stages) << controller << " at " << c.Rpm << " rpm";
            EXPECT_EQ(std::count(lines.begin(), lines.end(), c.Dwell), setup.Stages)
                << controller << " at " << c.Rpm << " rpm";
        }
    }
}

// After the circles (G02/G03 are modal) every move has its centre or a linear motion word:
// a block with only axis words would be an arc without centre.
TEST(GCodeCircularProgram, NoMoveUnderTheArcModeWithoutACentre) {
    for (const TCNCControllerType controller : {_ct_fanuc, _ct_hass, _ct_siemens}) {
        bool arcMode = false;
        for (const std::string& line : Program(controller, kCircular)) {
            bool move = false;
            bool centre = false;
            for (const std::string& word : Words(line)) {
                const int g = GNumber(word);
                if (g == 2 || g == 3) {
                    arcMode = true;
                } else if (g == 0 || g == 1) {
                    arcMode = false;
                }
                move = move || std::string("XYZ").find(word[0]) != std::string::npos;
                centre = centre || std::string("IJKR").find(word[0]) != std::string::npos;
            }
            EXPECT_FALSE(arcMode && move && !centre) << controller << ": " << line;
        }
    }
}

// The position the automatic straightness program leaves the measured axis Y at: absolute and
// incremental mode (G90, G91) and the lathe's incremental address V.
double EndOfMeasuredAxis(const TGCodeLines& lines) {
    bool incremental = false;
    double y = 0.0;
    for (const std::string& line : lines) {
        for (const std::string& word : Words(line)) {
            const int g = GNumber(word);
            incremental = g == 91 || (incremental && g != 90);
            if (word[0] == 'Y' || word[0] == 'V') {
                const double value = std::stod(word.substr(1));
                y = (incremental || word[0] == 'V') ? y + value : value;
            }
        }
    }
    return y;
}

// The travel ends at the end position whatever the start position.
TEST(GCodeStraightnessAutomatic, EndsAtTheEndPosition) {
    const TSetup fromTen{.Type = _mt_straightness,
                         .Method = pcm_auto,
                         .Start = 10,
                         .End = 250,
                         .Feed = 1000,
                         .AxisZ = "Y",
                         .AxisX = "X"};
    for (const TCNCControllerType controller : kAllControllers) {
        EXPECT_DOUBLE_EQ(EndOfMeasuredAxis(Program(controller, fromTen)), 250.0) << controller;
    }
}

} // namespace
} // namespace kyr5
