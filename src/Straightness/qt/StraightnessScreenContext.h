#pragma once

#include <functional>
#include <memory>

#include "Files/FileDialogs.h"

class QWidget;

namespace kyr5 {

class T2D;
class TConnection;
class TGlobalConfig;
class TLang;
class TMainLoop;
class TMeasurementConfig;
class TStraightnessSettings;
class TUnitConverterBase;

// The file dialogs of the straightness screen.
enum class TStraightnessFileDialog { LoadMeasurement, SaveMeasurement };

// Everything the straightness screen works with. The pointers outlive the screen.
struct TStraightnessScreenContext {
    // The last set-up, restored when the screen opens and stored when it closes.
    TStraightnessSettings* Settings = nullptr;
    TMainLoop* MainLoop = nullptr;
    const TLang* Lang = nullptr;
    TGlobalConfig* Config = nullptr;
    // Converts from millimetres, the controller's main distance unit.
    const TUnitConverterBase* Converter = nullptr;
    TConnection* DetectorConnection = nullptr;
    T2D* Detector = nullptr;

    // Makes a file dialog (the toolkit's in the program, scripted ones in tests); the save
    // dialog is a TSaveDialog.
    std::function<std::unique_ptr<TOpenDialog>(QWidget* parent, TStraightnessFileDialog kind)>
        Dialog;
    // Returns the main window to the method choice.
    std::function<void()> GoToMenu;
    // Opens the CNC program window for a set-up, modally.
    std::function<void(const TMeasurementConfig&, QWidget* parent)> ShowGCodeForm;
    // The main window's beam view and connection commands; absent: no button.
    std::function<void()> BeamControl;
    std::function<void()> Connect;
};

} // namespace kyr5
