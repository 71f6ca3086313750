#pragma once

#include <functional>
#include <memory>

#include "Files/FileDialogs.h"
#include "Measurement/CircleResultsDisplay.h"

class QWidget;

namespace kyr5 {

class T2D;
class TChartRotation;
class TCircleSeriesController;
class TConnection;
class TGlobalConfig;
class TLang;
class TMainLoop;
class TMeasurementConfig;
class TMeasurementInfo;
class TUnitConverterBase;

// The file dialogs a circle screen opens: its measurement files and the service tools' debug
// files.
enum class TCircleFileDialog { LoadMeasurement, SaveMeasurement, LoadDebug, SaveDebug };

// Everything a circle screen (axial or circular) works with. The pointers outlive the screen.
struct TCircleScreenContext {
    TCircleScreenKind Kind = TCircleScreenKind::Axial;
    TCircleSeriesController* Controller = nullptr;
    TMainLoop* MainLoop = nullptr;
    const TLang* Lang = nullptr;
    TGlobalConfig* Config = nullptr;
    // The converter with the controller's main distance unit (millimetres for the axial
    // controller, micrometres for the circular one).
    const TUnitConverterBase* Converter = nullptr;
    TConnection* DetectorConnection = nullptr;
    T2D* Detector = nullptr;
    T2D* Laser = nullptr; // its movement shows in the status line
    TChartRotation* Rotation = nullptr;
    // The program's measurement information, edited on the "Measurement Information" tab.
    TMeasurementInfo* GlobalInfo = nullptr;

    // Makes a file dialog (the toolkit's in the program, scripted ones in tests).
    std::function<std::unique_ptr<TOpenDialog>(QWidget* parent, TCircleFileDialog kind)> Dialog;
    // Returns the main window to the method choice.
    std::function<void()> GoToMenu;
    // Opens the CNC program window for a set-up, modally.
    std::function<void(const TMeasurementConfig&, QWidget* parent)> ShowGCodeForm;
    // Opens the beam adjustment window; absent: no button.
    std::function<void()> BeamControl;
};

} // namespace kyr5
