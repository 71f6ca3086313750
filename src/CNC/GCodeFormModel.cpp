/*
 * Keeps the set-up, the controller choice and the last error behind the program window, and sends
 * every change through GenerateGCode. Each init stores either a copy of one configuration or a
 * pointer to a list, then calls SelectController(0). SelectController maps the item index to a
 * controller type and generates again. Errors raised by the generator are caught and kept as a
 * translation key and its text. The save helpers take the dialog filter and the file extension
 * from the chosen controller.
 */
#include "CNC/GCodeFormModel.h"

#include "CNC/GCodeError.h"

namespace kyr5 {

TGCodeFormModel::TGCodeFormModel() : FNecesseryData(_mt_none) {}

void TGCodeFormModel::init(const TMeasurementConfig& necesseryData) {
    FNecesseryData.Assign(necesseryData);
    // Clearing the pointer makes GenerateGCode use the copied configuration instead of a list from
    // an earlier init.
    FNecesseryDataList = nullptr;
    // Unlike a radio group, choosing the item that is already chosen generates again, so a
    // second init never leaves the previous set-up's program on show.
    SelectController(0);
}

void TGCodeFormModel::init(const std::vector<TMeasurementConfig>& necesseryData) {
    // The configuration copied by an earlier init is kept; only this pointer decides which input
    // is generated from.
    FNecesseryDataList = &necesseryData;
    SelectController(0);
}

void TGCodeFormModel::SelectController(int itemIndex) {
    static constexpr TCNCControllerType kItems[] = {_ct_siemens, _ct_fanuc, _ct_hass,
                                                    _ct_hass_lathe};
    // An index outside 0..3 gives item -1 and _ct_none. That type generates nothing, so the shown
    // program is cleared.
    const bool known = itemIndex >= 0 && itemIndex < 4;
    FItemIndex = known ? itemIndex : -1;
    FControllerType = known ? kItems[itemIndex] : _ct_none;
    GenerateGCode();
}

bool TGCodeFormModel::GenerateGCode() {
    FLastErrorKey.clear();
    FLastError.clear();
    try {
        if (FNecesseryDataList == nullptr) {
            FGCodeGenerator.GenerateGcode(FControllerType, FNecesseryData);
        } else if (FNecesseryDataList->size() == 2) {
            FGCodeGenerator.GenerateGcode(FControllerType, *FNecesseryDataList);
        }
    } catch (const EGCodeGenerator& e) {
        FLastErrorKey = e.Key();
        FLastError = e.what();
        return false;
    }
    return true;
}

std::string TGCodeFormModel::ProgramText() const {
    const TGCodeLines& lines = ProgramLines();
    std::string text;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i > 0) {
            text += '\n';
        }
        text += lines[i];
    }
    return text;
}

std::string TGCodeFormModel::SaveFilterDescription() const {
    switch (FControllerType) {
    case _ct_siemens:
        return "Siemens";
    case _ct_fanuc:
        return "Fanuc";
    default:
        return "Text";
    }
}

std::string TGCodeFormModel::SaveFilterPattern() const {
    // Only Siemens and Fanuc have their own filter. The Hass types save under the text filter,
    // while SaveDefaultExtension still returns the controller's own extension.
    if (FControllerType == _ct_siemens || FControllerType == _ct_fanuc) {
        return "*." + GetControllerFileExtension(FControllerType);
    }
    return "*.txt";
}

std::string TGCodeFormModel::SaveFilter() const {
    return SaveFilterDescription() + "|" + SaveFilterPattern();
}

std::string TGCodeFormModel::SaveDefaultExtension() const {
    return "." + GetControllerFileExtension(FControllerType);
}

TGCodeSaveResult TGCodeFormModel::SaveProgram(const std::string& path,
                                              const std::string& programText) const {
    return SaveGCodeFile(
        PathWithDefaultExtension(path, GetControllerFileExtension(FControllerType)), programText);
}

} // namespace kyr5
