#pragma once

#include "Records/MeasurementConfig.h"

namespace kyr5 {

class TCircleMeasurementFrame;

// The set-up page of a circle screen: moves values between the page's controls and its own
// configuration, hands the configuration to the controller on Apply and opens the CNC
// program window. Positions are shown in the distance display unit and kept in the
// controller's unit (millimetres axial, micrometres circular).
class TCircleSetupView {
public:
    explicit TCircleSetupView(TCircleMeasurementFrame& frame);

    // Copies the controller's configuration and shows it.
    void update();
    void ClearView();
    void Apply();
    void ShowGCodeGenerator();
    void UpdateStepLabel();
    void SetLinearAxisName();

    const TMeasurementConfig& MeasurementConfig() const { return FMeasurementConfig; }

private:
    void showConfig();
    void readConfig();
    double ToDisplay(double value) const;
    double FromDisplay(double value) const;

    TCircleMeasurementFrame& FFrame;
    TMeasurementConfig FMeasurementConfig;
};

} // namespace kyr5
