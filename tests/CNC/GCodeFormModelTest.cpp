// The program window's behaviour without the window.
#include "CNC/GCodeFormModel.h"

#include <filesystem>
#include <gtest/gtest.h>

#include "GCodeTestConfigs.h"
#include "Support/FileContents.h"
#include "Support/TempFolder.h"

namespace kyr5 {
namespace {

using test::MakeConfig;

const TMeasurementConfig kAxialAuto =
    MakeConfig({.Type = _mt_axial, .Method = pcm_auto, .Start = 0, .End = 100, .Stages = 4});

// init both selects the first controller item and generates at once, so no SelectController call
// is needed before reading the program. ProgramText joins the 13 lines with '\n' and adds nothing
// after the last one, which is why the final character is the '0' of "N65 M30".
TEST(GCodeFormModel, InitShowsTheSiemensProgramAtOnce) {
    TGCodeFormModel form;
    form.init(kAxialAuto);
    EXPECT_EQ(form.ControllerItemIndex(), 0);
    EXPECT_EQ(form.ControllerType(), _ct_siemens);
    // ASSERT rather than EXPECT, so that front() is never read from an empty vector.
    ASSERT_EQ(form.ProgramLines().size(), 13u);
    EXPECT_EQ(form.ProgramLines().front(), "%MPF 1000");
    EXPECT_EQ(form.ProgramText().substr(0, 26), "%MPF 1000\nN10 G94 G71 G01\n");
    EXPECT_EQ(form.ProgramText().back(), '0'); // "N65 M30", no line break after the last line
}

// The item numbers follow the order of the controller list: 0 Siemens, 1 Fanuc, 2 Haas, 3 Haas
// lathe.
TEST(GCodeFormModel, ControllerItemsInOrder) {
    const struct {
        int Item;
        TCNCControllerType Type;
        const char* FirstLine;
    } cases[] = {{0, _ct_siemens, "%MPF 1000"},
                 {1, _ct_fanuc, "%"},
                 {2, _ct_hass, "%"},
                 {3, _ct_hass_lathe, "%"}};
    TGCodeFormModel form;
    form.init(kAxialAuto);
    for (const auto& c : cases) {
        form.SelectController(c.Item);
        EXPECT_EQ(form.ControllerType(), c.Type);
        ASSERT_FALSE(form.ProgramLines().empty()) << c.Item;
        EXPECT_EQ(form.ProgramLines().front(), c.FirstLine);
    }
    // The loop finished on item 3, so this is the lathe program; its third line carries G98 where
    // the other Haas header has G94.
    EXPECT_EQ(form.ProgramLines()[2], "G98 G01 G21"); // the lathe's header
    // Item 4 is past the four controllers: it selects _ct_none, which writes no program at all.
    form.SelectController(4);
    EXPECT_EQ(form.ControllerType(), _ct_none);
    EXPECT_TRUE(form.ProgramLines().empty());
}

// Straightness with manual capture has no template, so the program stays empty on every controller
// and the joined text is empty too.
TEST(GCodeFormModel, StraightnessManualHasNoProgramForAnyController) {
    TGCodeFormModel form;
    form.init(MakeConfig({.Type = _mt_straightness, .Method = pcm_manual}));
    EXPECT_TRUE(form.ProgramLines().empty());
    form.SelectController(1);
    EXPECT_TRUE(form.ProgramLines().empty());
    form.SelectController(0);
    EXPECT_TRUE(form.ProgramLines().empty());
    EXPECT_EQ(form.ProgramText(), "");
}

// The window works on its own copy of the set-up.
TEST(GCodeFormModel, InitCopiesTheConfiguration) {
    TMeasurementConfig config = kAxialAuto;
    TGCodeFormModel form;
    form.init(config);
    // Only the caller's copy changes. If the form read the caller's object instead, end 50 would
    // give Z50.000 and a feed of 50 / 4 / 3 x 60 = 250. The form still shows end 100 and feed 100
    // / 4 / 3 x 60 = 500.
    config.SetEndPosition(50);
    form.SelectController(1);
    EXPECT_EQ(form.ProgramLines()[8], "G90 Z100.000 F500");
}

// A second init never leaves the first set-up's program on show.
TEST(GCodeFormModel, SecondInitGeneratesAgain) {
    TGCodeFormModel form;
    form.init(kAxialAuto);
    // Siemens is still the selected controller, so the first line is the straightness
    // semi-automatic template's "G94 G71" rather than the axial "%MPF 1000".
    form.init(MakeConfig({.Type = _mt_straightness, .Method = pcm_semiAuto, .Start = 1, .End = 2}));
    EXPECT_EQ(form.ProgramLines().front(), "G94 G71");
}

// Builds count identical squareness set-ups with the X label "X" and the Z label "Y".
std::vector<TMeasurementConfig> Squareness(std::size_t count) {
    std::vector<TMeasurementConfig> configs(count, TMeasurementConfig(_mt_squareness));
    for (TMeasurementConfig& c : configs) {
        c.SetAxisLabelX("X");
        c.SetAxisLabelZ("Y");
    }
    return configs;
}

// Exactly two set-ups select the squareness program: 18 lines on Siemens, and 20 once Haas (item
// 2) is selected.
TEST(GCodeFormModel, ListOfTwoGivesTheSquarenessProgram) {
    const std::vector<TMeasurementConfig> configs = Squareness(2);
    TGCodeFormModel form;
    form.init(configs);
    ASSERT_EQ(form.ProgramLines().size(), 18u);
    EXPECT_EQ(form.ProgramLines()[4], "N25 G90 F2000");
    form.SelectController(2);
    EXPECT_EQ(form.ProgramLines().size(), 20u);
}

TEST(GCodeFormModel, ListOfAnotherCountGeneratesNothing) {
    // With 0, 1 or 3 set-ups, GenerateGCode still returns true but the program stays empty.
    for (std::size_t count : {0u, 1u, 3u}) {
        const std::vector<TMeasurementConfig> configs = Squareness(count);
        TGCodeFormModel form;
        form.init(configs);
        EXPECT_TRUE(form.GenerateGCode());
        EXPECT_TRUE(form.ProgramLines().empty()) << count;
    }
}

TEST(GCodeFormModel, RefusedSetupGivesAMessageAndNoProgram) {
    TGCodeFormModel form;
    form.init(kAxialAuto);
    // 0 rpm is refused. init does not let the error out: it keeps the key and message and leaves
    // no program, and the next accepted init clears the key again.
    form.init(MakeConfig({.Type = _mt_axial, .Method = pcm_manual, .Stages = 2, .Rpm = 0}));
    EXPECT_TRUE(form.ProgramLines().empty());
    EXPECT_EQ(form.LastErrorKey(), "GCodeSpindleSpeed");
    EXPECT_EQ(form.LastError(), "The spindle rotation speed must be greater than zero.");
    form.init(kAxialAuto);
    EXPECT_EQ(form.LastErrorKey(), "");
    EXPECT_FALSE(form.ProgramLines().empty());
}

// SaveFilter is the description and the pattern joined by '|'. The default extension is the
// controller's file extension with a leading dot.
TEST(GCodeFormModel, SaveDialogPerController) {
    const struct {
        int Item;
        const char* Filter;
        const char* Extension;
    } cases[] = {{0, "Siemens|*.arc", ".arc"},
                 {1, "Fanuc|*.NC", ".NC"},
                 {2, "Text|*.txt", ".txt"},
                 {3, "Text|*.txt", ".txt"}};
    TGCodeFormModel form;
    form.init(kAxialAuto);
    for (const auto& c : cases) {
        form.SelectController(c.Item);
        EXPECT_EQ(form.SaveFilter(), c.Filter);
        EXPECT_EQ(form.SaveFilterDescription() + "|" + form.SaveFilterPattern(), c.Filter);
        EXPECT_EQ(form.SaveDefaultExtension(), c.Extension);
    }
}

// "Hass - Lathe": a name typed without extension is saved as ".txt"; the edited text is
// what gets saved.
TEST(GCodeFormModel, SavesTheEditedTextWithTheControllerExtension) {
    const test::TTempFolder folder("kyr5-cnc-form");
    TGCodeFormModel form;
    form.init(kAxialAuto);
    form.SelectController(3);
    // The name is given without an extension, and the text passed is the edited text, not the
    // generated program.
    const TGCodeSaveResult result =
        form.SaveProgram((folder / "lathe").string(), form.ProgramText() + "\n(edited)");
    ASSERT_TRUE(result.Saved) << result.Error;
    // The file is written with "\r\n" after every line, including the last, even though
    // ProgramText uses '\n' and ends without one. That is why the first 21 bytes are "%" CRLF
    // "O8000 (Axial)" CRLF "G98".
    const std::string bytes = test::ReadFile(folder / "lathe.txt");
    EXPECT_EQ(bytes.substr(0, 21), "%\r\nO8000 (Axial)\r\nG98");
    EXPECT_TRUE(bytes.ends_with("\r\nM30\r\n%\r\n(edited)\r\n")) << bytes;
}

} // namespace
} // namespace kyr5
