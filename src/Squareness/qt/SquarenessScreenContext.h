#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Files/FileDialogs.h"
#include "Measurement/MeasDevices.h"

class QWidget;

namespace kyr5 {

class TGlobalConfig;
class TLang;
class TMeasurementConfig;
class TMeasurementInfo;
class TUnitConverterBase;

// The file dialogs of the squareness screen: a run's file to load or to save.
enum class TSquarenessFileDialog { LoadSerie, SaveSerie };

// Everything the squareness screen works with. The pointers outlive the screen.
struct TSquarenessScreenContext {
    // The detector, its connection and the main loop the controller captures with.
    TMeasDevices Devices;
    const TLang* Lang = nullptr;
    TGlobalConfig* Config = nullptr;
    // The converter with millimetres and arc seconds as main units.
    const TUnitConverterBase* Converter = nullptr;
    // The program's shared measurement information.
    TMeasurementInfo* GlobalInfo = nullptr;

    // Makes a file dialog (the toolkit's in the program, scripted ones in tests); a save
    // dialog is a TSaveDialog.
    std::function<std::unique_ptr<TOpenDialog>(QWidget* parent, TSquarenessFileDialog kind)> Dialog;
    // Returns the main window to the method choice.
    std::function<void()> GoToMenu;
    // Opens the CNC program window for the two travels, modally.
    std::function<void(const std::vector<TMeasurementConfig>&, QWidget* parent)> ShowGCodeForm;
    // Opens the beam adjustment window; absent: no button.
    std::function<void()> BeamControl;
};

} // namespace kyr5
