#pragma once

#include <memory>

#include "Measurement/qt/CircleMeasurementFrame.h"

namespace kyr5 {

class TAxialMeasController;
struct TMeasDevices;

// Holds the controller of a coaxial-mode screen so that it exists before the screen built on
// it; empty on the normal screen.
struct TAxialControllerHolder {
    explicit TAxialControllerHolder(std::unique_ptr<TAxialMeasController> Controller);
    ~TAxialControllerHolder();
    std::unique_ptr<TAxialMeasController> FCoAxialMeasurementController;
};

// The axial screen: spindle runout and tool-axis tilt, on the application's axial controller,
// which outlives the screen. In its coaxial mode it is a hidden loader and evaluator of one
// file with a controller of its own.
class TAxialMeasurementAllFrame final : private TAxialControllerHolder,
                                        public TCircleMeasurementFrame {
public:
    // context.Controller is set to controller.
    TAxialMeasurementAllFrame(TCircleScreenContext context, TAxialMeasController& controller,
                              QWidget* parent = nullptr);
    ~TAxialMeasurementAllFrame() override;

    // The screen as a loader for the coaxiality comparison: its own axial controller on
    // devices, the navigation bar hidden and the instruction and navigation rows collapsed.
    static TAxialMeasurementAllFrame* CoAxialCreate(TCircleScreenContext context,
                                                    const TMeasDevices& devices,
                                                    QWidget* parent = nullptr);

    TAxialMeasController& Controller() const { return FController; }

    // The centre trend of the method chosen on the screen (0 for "Raw data"): slope in mm/m,
    // offset in the deviation display unit.
    double getXSlope() const;
    double getYSlope() const;
    double getXOffset() const;
    double getYOffset() const;

private:
    TAxialMeasurementAllFrame(TCircleScreenContext context,
                              std::unique_ptr<TAxialMeasController> controller, QWidget* parent);
    int MethodChoice() const;

    TAxialMeasController& FController;
};

} // namespace kyr5
