#pragma once

#include "Measurement/qt/CircleMeasurementFrame.h"

namespace kyr5 {

class TAxialMeasController;

// The axial screen: spindle runout and tool-axis tilt, on the application's axial controller,
// which outlives the screen.
class TAxialMeasurementAllFrame final : public TCircleMeasurementFrame {
    Q_OBJECT

public:
    // context.Controller is set to controller.
    TAxialMeasurementAllFrame(TCircleScreenContext context, TAxialMeasController& controller,
                              QWidget* parent = nullptr);

    // The centre trend of the method chosen on the screen (0 for "Raw data"): slope in mm/m,
    // offset in the deviation display unit.
    double getXSlope() const;
    double getYSlope() const;
    double getXOffset() const;
    double getYOffset() const;

private:
    int MethodChoice() const;

    TAxialMeasController& FController;
};

} // namespace kyr5
