#pragma once

#include "Measurement/CircleSeriesController.h"

namespace kyr5 {

class TCircularMesControllerDBG final : public TMesControllerDBG {
public:
    using TMesControllerDBG::TMesControllerDBG;
};

// The circular measurement: the machine moves the laser (or the detector) along a circle
// while the detector records the spot. Points are held as they arrive, in micrometres; Z
// is the stage position in millimetres. One automatic run (a turn, a pause in the middle
// of the recording, a second turn) gives two series.
class TCircularMeasController final : public TCircleSeriesController {
public:
    // Off: the averaging scales Y to the X extent, which hides an X/Y scale mismatch of the
    // machine's axes, the ovality a circular test is there to find.
    static constexpr bool kAveragingByDefault = false;

    explicit TCircularMeasController(const TMeasDevices& Devices);

    // Cuts the recording (more than 1600 points) into the first turn, a ... h - 150
    // (Z = StartPosition), and the second, h + 150 ... b (Z = EndPosition), with
    // h = (n - 1) / 2, and evaluates them. A recording whose start index leaves no room
    // (a + 600 >= n) is dropped; a shorter one stays as recorded.
    void ContidionalSeriesCalculation() override;

protected:
    TDPoint3D CapturePoint(const TXYDataValues& Values, double Z) const override;
    // Only a device counts: the simulated beam source does not.
    bool DetectorSelectionAccepted() const override { return DetectorSelectionIsDevice(FDevices); }
    bool DetectorConnectionLost() override { return DetectorLinkLost(FDevices); }
    const char* DefaultFileName() const override { return "Circular_measurement"; }

private:
    void RecordCut(const TSeriesData& Recording, const TCircularCut& Cut);
};

} // namespace kyr5
