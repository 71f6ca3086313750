#pragma once

#include <filesystem>
#include <functional>
#include <optional>

#include <QString>

#include "Measurement/MeasDevices.h"
#include "Measurement/qt/CircleScreenContext.h"

class QWidget;

namespace kyr5 {

// Everything the coaxiality comparison works with. The pointers outlive the screen.
struct TCoAxialScreenContext {
    // What its two hidden axial screens are made with (converter: millimetres).
    TCircleScreenContext Axial;
    // What their controllers are made with: no device, the deviation display unit.
    TMeasDevices Devices;
    // Asks for a folder (the toolkit's folder dialog in the program, scripted in tests);
    // none when cancelled.
    std::function<std::optional<std::filesystem::path>(QWidget* parent, const QString& title,
                                                       const std::filesystem::path& start)>
        ChooseFolder;
    // Returns the main window to the method choice.
    std::function<void()> GoToMenu;
};

} // namespace kyr5
