#pragma once

#include "Records/MeasurementConfig.h"

namespace kyr5 {

class TTStraightnessFrame;

// Moves the set-up page's values between its controls (display units) and a private
// configuration (millimetres, mm/min), hands the configuration to the controller on Apply
// and opens the CNC program window for it.
class TStraightnessGCodeGeneratorViewREF {
public:
    explicit TStraightnessGCodeGeneratorViewREF(TTStraightnessFrame& frame);

    // Shows the controller's configuration again (also after a change of display units).
    void update();
    void ClearView();
    // Reads the controls and copies the result into the controller's configuration.
    void Apply();
    void ShowGCodeGenerator();
    // "Abs: <axis> [<unit>]" on both position captions.
    void SetLinearAxisName();
    void UpdateDistanceLabel();
    // Shows the controls the chosen capture method needs.
    void ChangeMeasurementMethod();
    void readConfig();
    void showConfig();

    const TMeasurementConfig& MeasurementConfig() const { return FMeasurementConfig; }

private:
    double ToDisplay(double mm) const;
    double FromDisplay(double shown) const;

    TTStraightnessFrame& FFrame;
    TMeasurementConfig FMeasurementConfig{_mt_axial};
};

// The capture method of an item of "Measurement method": 0 automatic, 1 semi-automatic,
// 2 manual.
TPointCaptureMethod CaptureMethodOfItem(int item);
int ItemOfCaptureMethod(TPointCaptureMethod method);

} // namespace kyr5
