#pragma once

#include <string>
#include <vector>

#include "CNC/CNCControllerType.h"
#include "CNC/GCodeFile.h"
#include "CNC/GCodeGeneratorControllerREF.h"
#include "Records/MeasurementConfig.h"

namespace kyr5 {

// What the program window ("GCodeGenerator") does, without the window: it keeps the set-up,
// the chosen controller and the generated program. The window fills it (init), forwards the
// controller choice and the generate button, shows ProgramText() and saves the edited text.
class TGCodeFormModel {
public:
    TGCodeFormModel();

    // Copies the configuration, forgets any list, and generates the Siemens program (the
    // first controller item).
    void init(const TMeasurementConfig& necesseryData);
    // Keeps a reference to the list (it must outlive the model), and generates the Siemens
    // program.
    void init(const std::vector<TMeasurementConfig>& necesseryData);

    // The controller item chosen in the window: 0 Siemens, 1 Fanuc, 2 Hass, 3 Hass - Lathe;
    // any other index chooses none. Generates the program at once.
    void SelectController(int itemIndex);
    int ControllerItemIndex() const { return FItemIndex; }
    TCNCControllerType ControllerType() const { return FControllerType; }

    // Generates from the single configuration, or from the list when it holds exactly two
    // configurations (another count changes nothing). Answers false when the set-up holds a
    // value the program cannot be written with; LastErrorKey()/LastError() then name it
    // (a translation key and its English text) and the program is empty.
    bool GenerateGCode();
    const std::string& LastErrorKey() const { return FLastErrorKey; }
    const std::string& LastError() const { return FLastError; }

    const TGCodeLines& ProgramLines() const { return FGCodeGenerator.GCode(); }
    // The program lines joined with LF, for the program text box.
    std::string ProgramText() const;

    // Save dialog of the chosen controller: filter "Siemens|*.arc", "Fanuc|*.NC" or
    // "Text|*.txt" (Description|Pattern), and the default extension with its dot.
    std::string SaveFilter() const;
    std::string SaveFilterDescription() const;
    std::string SaveFilterPattern() const;
    std::string SaveDefaultExtension() const;

    // Saves the text of the program box (what the user sees, edits included) to path, with
    // the controller's extension appended when the name has none.
    TGCodeSaveResult SaveProgram(const std::string& path, const std::string& programText) const;

private:
    TGCodeGeneratorControllerREF FGCodeGenerator;
    TMeasurementConfig FNecesseryData;
    const std::vector<TMeasurementConfig>* FNecesseryDataList = nullptr;
    TCNCControllerType FControllerType = _ct_none;
    int FItemIndex = -1;
    std::string FLastErrorKey;
    std::string FLastError;
};

} // namespace kyr5
